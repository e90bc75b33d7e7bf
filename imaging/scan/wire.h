// What passes between a program and its reader process
// (imaging/scan/readerpool.h): the request to read a file or a picture in
// memory, the progress, and the report with every symbol. Each message is a
// frame: its length in 4 bytes (little-endian, counting the tag), a tag
// byte, the payload. Whoever adds a field to TScanReport, TScannedSymbol or
// TScanOptions adds it here and to the round-trip test.
#pragma once

#include "imaging/scan/scan.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace scan {

// What the reader is asked to read: a file, or a picture in memory.
struct TReadRequest {
    // The picture or PDF file, its name in the bytes the system spells it
    // with (not always valid text); empty for Picture.
    QByteArray Path;
    QImage Picture; // a picture in memory (a pasted one)
    TScanOptions Options;
};

enum class TFrameTag : char {
    Request = 'Q',     // to the reader: a TReadRequest
    Progress = 'P',    // from the reader: work done and work in all
    Report = 'R',      // from the reader: the TScanReport, its answer
    OutOfMemory = 'M', // from the reader: an allocation failed
};

QByteArray encodeRequest(const TReadRequest& request);
bool decodeRequest(const QByteArray& bytes, TReadRequest& request);
QByteArray encodeReport(const TScanReport& report);
bool decodeReport(const QByteArray& bytes, TScanReport& report);
QByteArray encodeProgress(int done, int total);
bool decodeProgress(const QByteArray& bytes, int& done, int& total);

// The frame of a payload.
QByteArray frame(TFrameTag tag, const QByteArray& payload);

enum class TFrameState { Whole, Partial, Bad };

// Takes the first frame from the front of buffer when it is whole. Bad: a
// length below one byte or above maxBytes.
TFrameState takeFrame(QByteArray& buffer, qint64 maxBytes, TFrameTag& tag, QByteArray& payload);

// The largest frames each side accepts: a report, and a request (which may
// hold a large picture).
inline constexpr qint64 kMaxReportFrame = qint64(512) << 20;
inline constexpr qint64 kMaxRequestFrame = qint64(1) << 30;

} // namespace scan
