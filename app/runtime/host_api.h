#pragma once

// Marks what the host program uses of libkorvane-app besides App itself.
// Everything else in the library stays hidden; what carries this mark is
// exported, so the host links the library's one copy instead of compiling in
// its own: one clock, one log, one error sink and one set of metaobjects per
// process. Static builds (the tests) are unaffected.
#define KORVANE_HOST_API __attribute__((visibility("default")))
