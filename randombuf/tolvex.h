// Tolvex: 128 random bytes per call.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Fills buffer (at least 128 writable bytes) with 128 random bytes. Safe to call from
// several threads; reports nothing.
void GetRandomBuffer(unsigned char* buffer);

#ifdef __cplusplus
}
#endif
