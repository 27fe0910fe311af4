// One header included by a library's own include roots: the floor tests build
// this against a library and expect it to compile or to miss the header.
#include KVIZOR_PROBE_HEADER
