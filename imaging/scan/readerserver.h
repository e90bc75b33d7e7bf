// The reader process's side (zintarra-reader): takes requests to read a
// file or a picture from its input and writes progress and reports to its
// output, one request after the other, until its input ends.
#pragma once

namespace scan {

// Serves the requests read from the file descriptor in, answering to out.
// Returns the process's exit code: 0 when in ended, else not 0 (a request
// it cannot understand, a failed allocation, a broken output).
int serveReader(int in, int out);

// Takes the process's standard input and output for the requests and
// answers alone: whatever a library writes to standard output goes to
// standard error instead, and nothing reads standard input. Gives the
// descriptors to serve. POSIX only.
void takeStandardChannels(int& in, int& out);

// Ends the process when its parent has gone, even while a decoder hangs.
void endWithParent();

} // namespace scan
