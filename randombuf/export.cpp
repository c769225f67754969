// The shared library's entry points: load and unload hooks and the one export.
#include "randombuf/tolvex.h"

#include <pthread.h>

#include "randombuf/library_state.h"

namespace {

void PrepareFork()
{
    tolvex::TheLibrary().LockForFork();
}

void AfterFork()
{
    tolvex::TheLibrary().UnlockAfterFork();
}

__attribute__((constructor)) void TolvexLoad()
{
    tolvex::TheLibrary().Start();
    pthread_atfork(PrepareFork, AfterFork, AfterFork);
}

__attribute__((destructor)) void TolvexUnload()
{
    tolvex::TheLibrary().Wipe();
}

} // namespace

extern "C" __attribute__((visibility("default"))) void GetRandomBuffer(unsigned char* buffer)
{
    tolvex::TheLibrary().GetBuffer(buffer);
}
