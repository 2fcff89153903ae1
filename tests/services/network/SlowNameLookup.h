#pragma once

// A name server that never answers, for chosen names only: this test
// program's own getaddrinfo, which every library in the process (libcurl's
// resolver thread included) reaches before the C library's. Names ending in
// hangingSuffix wait until released (or for half a minute) and then fail;
// every other name is looked up as usual.

namespace slowlookup
{
constexpr const char* hangingSuffix = ".hang.invalid";

/** Lookups of hanging names begun so far, and those still waiting. */
int started();
int waiting();

/** Lets every waiting lookup fail now, and every later one at once. */
void releaseAll();

/** Waits until no lookup is waiting any more; false after timeoutMs. */
bool waitUntilNoneWaiting (int timeoutMs);
} // namespace slowlookup
