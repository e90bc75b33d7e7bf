// How long a test waits for a state it expects: minutes, so that a test
// passes on a machine busy with other work and fails only when the state
// never comes. Tests wait for conditions with this deadline, never for a
// fixed time or a fixed number of polls.
#pragma once

inline constexpr int kWaitMs = 120000;
