// The shared library as a caller sees it: loaded with dlopen, in threads, forked
// children and separate processes.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "randombuf/library_state.h"
#include "support.h"

using namespace tolvex_test;

extern char** environ;

namespace {

using GetRandomBufferFn = void (*)(unsigned char*);

// LoadExport's caller checks for the presence of this variable, not its value, so the "=1" that
// ChildEnvironment adds could be any text.
const char* const kChildMode = "TOLVEX_TEST_PRINT_BUFFER";

// Returns null both when the library does not load and when it lacks the symbol; *handle is null
// just in the first case. RTLD_NOW makes an unresolved symbol fail here instead of at the first
// call. The caller owns the handle.
GetRandomBufferFn LoadExport(void** handle)
{
    *handle = dlopen(TOLVEX_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!*handle)
        return nullptr;
    return reinterpret_cast<GetRandomBufferFn>(dlsym(*handle, "GetRandomBuffer"));
}

// The export takes no length, so the array size is part of its contract. 128 bytes become 256 hex
// digits, the figure that the size checks and substr calls below rely on.
std::string Call(GetRandomBufferFn fn)
{
    unsigned char buf[128];
    fn(buf);
    return Hex(buf, sizeof buf);
}

// Started as a separate process (kChildMode set, the fixed clock preloaded): load the
// library, print one buffer and what the process's real-time and monotonic clocks read,
// exit.
const bool kChild = [] {
    // Runs during static initialisation, before main, so a child prints its line and leaves
    // without running a test. In the ordinary test process the variable is unset and start-up goes
    // on.
    if (!std::getenv(kChildMode))
        return false;
    void* handle = nullptr;
    GetRandomBufferFn fn = LoadExport(&handle);
    // A non-zero status makes Collect return its failure text in place of the output.
    if (!fn)
        _exit(2);
    const std::string buffer = Call(fn);
    timespec monotonic{};
    clock_gettime(CLOCK_MONOTONIC, &monotonic);
    std::printf("%s %lld %lld\n", buffer.c_str(), static_cast<long long>(std::time(nullptr)),
                static_cast<long long>(monotonic.tv_sec));
    // stdout is a pipe here and so fully buffered, and _exit does not flush stdio: without this
    // call the line would be lost.
    std::fflush(stdout);
    _exit(0);
}();

// The shell's exit status is dropped, and a failed popen gives an empty string. Lines longer than
// the chunk arrive in several fgets pieces and are joined again.
std::string RunOutput(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, p))
        out += chunk;
    pclose(p);
    return out;
}

// The environment of a child: this one's, with the child mode set and the fixed clock
// preloaded (the sanitizer runtime may then come second).
std::vector<std::string> ChildEnvironment()
{
    std::vector<std::string> env;
    std::string asan = "ASAN_OPTIONS=";
    for (char** e = environ; *e; ++e) {
        const std::string var(*e);
        // An inherited preload is left out so that the entry added below is the one the child's
        // loader sees.
        if (var.rfind("LD_PRELOAD=", 0) == 0)
            continue;
        // Existing sanitizer options are kept and extended: "ASAN_OPTIONS=a=1" ends as
        // "ASAN_OPTIONS=a=1:verify_asan_link_order=0". With none inherited, the prefix alone gets
        // the new option.
        if (var.rfind(asan, 0) == 0)
            asan = var + ":";
        else
            env.push_back(var);
    }
    env.push_back(asan + "verify_asan_link_order=0");
    env.push_back(std::string("LD_PRELOAD=") + TOLVEX_FIXED_CLOCK_PATH);
    env.push_back(std::string(kChildMode) + "=1");
    return env;
}

// Starts this test program in child mode.
pid_t SpawnChild(int* readFd)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> env = ChildEnvironment();
    // These pointers lead into the strings of env, so env must stay alive and unchanged until
    // posix_spawn has returned.
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // Names the running binary whatever path or working directory it was started with.
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, self, &actions, nullptr, argv, envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end, ReadAll would never reach end of file. Closing it now
    // also keeps a child spawned later from inheriting it.
    close(fds[1]);
    *readFd = fds[0];
    return pid;
}

// Takes over fd and closes it. End of file and a read error both end the loop, so an error yields
// what had arrived so far.
std::string ReadAll(int fd)
{
    std::string out;
    char chunk[256];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) > 0)
        out.append(chunk, std::size_t(n));
    close(fd);
    return out;
}

std::string Collect(pid_t pid, int fd)
{
    // Reads to end of file before waiting: a child blocked on a full pipe could not exit, and
    // waiting first would then hang.
    const std::string out = ReadAll(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "child failed";
}

} // namespace

TEST(TolvexLibrary, ExportsExactlyGetRandomBuffer)
{
    // With stderr merged in, an error from nm shows up in the failure message.
    const std::string out =
        RunOutput(std::string("nm -D --defined-only '") + TOLVEX_LIBRARY_PATH + "' 2>&1");
    std::istringstream lines(out);
    std::vector<std::string> symbols;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string address, type, name;
        fields >> address >> type >> name;
        symbols.push_back(type + " " + name);
    }
    // Comparing the whole list makes an additional export fail the test just as a missing one
    // does.
    EXPECT_EQ(symbols, std::vector<std::string>{"T GetRandomBuffer"}) << out;
}

TEST(TolvexLibrary, ProcessesStartedInTheSameSecondDiffer)
{
    // Every clock of both children reads the same fixed second, so neither the date-time
    // vector nor the tick count can tell them apart.
    int fdA = -1, fdB = -1;
    const pid_t a = SpawnChild(&fdA);
    const pid_t b = SpawnChild(&fdB);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    const std::string outA = Collect(a, fdA);
    const std::string outB = Collect(b, fdB);
    const std::string second = std::to_string(TOLVEX_FIXED_SECOND);
    const std::string clocks = " " + second + " " + second + "\n";
    ASSERT_EQ(outA.size(), 256 + clocks.size()) << outA;
    ASSERT_EQ(outB.size(), 256 + clocks.size()) << outB;
    // Proves that the fixed clock was in force in the child; otherwise differing seconds could
    // explain differing buffers.
    EXPECT_EQ(outA.substr(256), clocks);
    EXPECT_EQ(outB.substr(256), clocks);
    EXPECT_NE(outA.substr(0, 256), outB.substr(0, 256));
}

TEST(TolvexLibrary, ParentAndForkedChildDiffer)
{
    void* handle = nullptr;
    GetRandomBufferFn fn = LoadExport(&handle);
    ASSERT_NE(fn, nullptr) << dlerror();
    // A call before the fork makes the child inherit a copy of whatever state the library holds by
    // then, which is the case under test.
    Call(fn);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        const std::string out = Call(fn);
        const bool ok = write(fds[1], out.data(), out.size()) == ssize_t(out.size());
        // _exit keeps the child from returning into gtest and running the remaining tests a second
        // time.
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    const std::string parent = Call(fn);
    const std::string child = Collect(pid, fds[0]);
    EXPECT_EQ(child.size(), 256u) << child;
    EXPECT_NE(parent, child);
    dlclose(handle);
}

TEST(TolvexLibrary, NoRunOfSixteenBytesStandsTwiceAcrossConcurrentCalls)
{
    void* handle = nullptr;
    GetRandomBufferFn fn = LoadExport(&handle);
    ASSERT_NE(fn, nullptr) << dlerror();
    const std::size_t threads = 8;
    const std::size_t calls = 2000;
    // One slice per call, so the threads write without a lock: thread 1 starts at byte 2000 * 128
    // = 256000.
    std::vector<std::uint8_t> buffers(threads * calls * 128);
    std::vector<std::thread> pool;
    for (std::size_t t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            for (std::size_t i = 0; i < calls; ++i)
                fn(buffers.data() + (t * calls + i) * 128);
        });
    for (auto& th : pool)
        th.join();
    // Every 16-byte run of every buffer, at every offset.
    using Run = std::array<std::uint64_t, 2>;
    std::vector<Run> runs;
    // A 128-byte buffer has 113 starting offsets for a 16-byte run, which makes 16000 * 113 =
    // 1808000 runs.
    runs.reserve(threads * calls * (128 - 15));
    for (std::size_t b = 0; b < threads * calls; ++b)
        for (std::size_t at = 0; at + 16 <= 128; ++at) {
            Run run;
            std::memcpy(run.data(), buffers.data() + b * 128 + at, sizeof run);
            runs.push_back(run);
        }
    // Sorting puts equal runs side by side, so comparing neighbours finds each repeat. Among this
    // many random runs a chance repeat has odds of about 2^-87.
    std::sort(runs.begin(), runs.end());
    std::size_t repeated = 0;
    for (std::size_t i = 1; i < runs.size(); ++i)
        repeated += runs[i] == runs[i - 1];
    EXPECT_EQ(repeated, 0u) << "of " << runs.size() << " runs";
    dlclose(handle);
}

TEST(TolvexLibrary, SetsItselfUpWhenCalledBeforeStartOrAfterWipe)
{
    tolvex::LibraryState a;
    tolvex::LibraryState b;
    std::uint8_t bufA[128], bufB[128], again[128];
    // No Start before this call, in contrast to b below.
    a.GetBuffer(bufA);
    b.Start();
    b.GetBuffer(bufB);
    EXPECT_NE(Hex(bufA, 128), Hex(bufB, 128));
    a.Wipe();
    a.GetBuffer(again);
    EXPECT_NE(Hex(again, 128), Hex(bufA, 128));
    // A wiped generator would give the stream of an all-zero key; a fresh set-up does not.
    EXPECT_NE(Hex(again, 128), std::string(256, '0'));
}
