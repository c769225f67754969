#include "randombuf/library_state.h"

#include <unistd.h>

#include <ctime>

#include "randombuf/gather.h"

namespace tolvex {

void LibraryState::Start()
{
    std::lock_guard<std::mutex> lock(mutex_);
    StartLocked();
}

void LibraryState::SetUpFrom(const Pool& pool, const Block& dateTime)
{
    std::lock_guard<std::mutex> lock(mutex_);
    SetUpLocked(pool, dateTime);
}

void LibraryState::StartLocked()
{
    Pool pool = GatherPool();
    SetUpLocked(pool, DateTimeVector(std::time(nullptr)));
    SecureZero(pool.data(), pool.size());
}

void LibraryState::SetUpLocked(const Pool& pool, const Block& dateTime)
{
    generator_.emplace(pool, dateTime);
    pid_ = getpid();
}

// The lock is held over the whole fill: every call takes the next stretch of the one
// generator's sequence.
void LibraryState::GetBuffer(std::uint8_t* out)
{
    std::uint8_t local[128];
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!generator_ || pid_ != getpid())
            StartLocked();
        generator_->Fill(local, sizeof local);
    }
    for (std::size_t i = 0; i < sizeof local; ++i)
        out[i] = local[i];
    SecureZero(local, sizeof local);
}

void LibraryState::Wipe()
{
    std::lock_guard<std::mutex> lock(mutex_);
    generator_.reset();
    pid_ = 0;
}

namespace {

// Constant-initialised and never destroyed: the unload hook wipes it, and a caller
// that comes later still finds a usable object and sets it up again.
union Holder {
    constexpr Holder() : state() {}
    ~Holder() {}
    LibraryState state;
};
constinit Holder holder;

} // namespace

LibraryState& TheLibrary()
{
    return holder.state;
}

} // namespace tolvex
