// Discovery against a real Avahi daemon on a private system bus that the
// test starts and stops itself: printers published with avahi-publish are
// browsed, resolved by the name a queue's device URL carries, and leave the
// list when withdrawn. Without a daemon, discovery says it is unavailable.
#include "platform/discovery/ServiceDiscovery.h"
#include "printercomm/BonjourIPDiscovery.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using platform::discovery::FoundService;

// A daemon or helper program the test runs; output goes to `log`.
class Spawned {
public:
    // Forks; the child sends its stdout and stderr to the log when it can open it, appending so
    // several children can share one log, then replaces itself with argv[0]. argv[0] must be a
    // full path, since execv searches no PATH. A failed exec ends the child with _exit(127), which
    // skips the destructors and atexit handlers it copied from the test process. A failed fork
    // leaves mPid at -1, so the object acts as if the program had already ended.
    Spawned(std::vector<std::string> argv, const std::string& log) {
        mPid = fork();
        if (mPid == 0) {
            int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (fd >= 0) {
                dup2(fd, 1);
                dup2(fd, 2);
            }
            std::vector<char*> args;
            // argv is taken by value so that data() gives the non-const char* execv wants; the
            // pointers stay valid until the exec because argv outlives the loop.
            for (std::string& arg : argv)
                args.push_back(arg.data());
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
    }
    // Stopping in the destructor means a test that fails and returns early still leaves no daemon
    // or publisher running.
    ~Spawned() { Stop(); }
    Spawned(const Spawned&) = delete;
    Spawned& operator=(const Spawned&) = delete;

    // Polls without blocking; once waitpid reaps the child the pid is forgotten, so later calls
    // and Stop never signal a pid the system may have reused.
    bool Running() {
        if (mPid <= 0)
            return false;
        int status = 0;
        if (waitpid(mPid, &status, WNOHANG) == mPid) {
            mPid = -1;
            return false;
        }
        return true;
    }
    // SIGTERM first, then up to 50 polls of 100 ms (about 5 s), then SIGKILL and a blocking wait,
    // so the child is always reaped and never left as a zombie.
    void Stop() {
        if (mPid <= 0)
            return;
        kill(mPid, SIGTERM);
        for (int i = 0; i < 50; ++i) {
            if (waitpid(mPid, nullptr, WNOHANG) == mPid) {
                mPid = -1;
                return;
            }
            std::this_thread::sleep_for(100ms);
        }
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
        mPid = -1;
    }

private:
    pid_t mPid = -1;
};

// Checks every 100 ms until done is true or the limit passes; the extra check after the deadline
// counts a condition that turned true during the last sleep, and a zero limit still checks once.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return done();
}

bool Executable(const char* path) {
    return access(path, X_OK) == 0;
}

// SetUp replaces @SOCKET@ with the socket path. The default policy lets any user own any name and
// send or receive anything, so avahi-daemon can claim its bus name without the machine's own
// policy files.
constexpr char kBusConfig[] =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=@SOCKET@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)";

// IPv6 is off so the private daemon reports IPv4 addresses, which the checks below expect.
// Wide-area browsing is off, and the daemon publishes no workstation or hardware records of its
// own.
constexpr char kAvahiConfig[] = R"([server]
use-ipv4=yes
use-ipv6=no
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
)";

class AvahiDiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* program :
             {"/usr/bin/dbus-daemon", "/usr/sbin/avahi-daemon", "/usr/bin/avahi-publish"})
            if (!Executable(program))
                GTEST_SKIP() << program << " is not installed";
        // Without root the fixture cannot start its own daemon, so it returns having set up no bus
        // or avahi and relies on the machine's daemon; TearDown's null checks cover that case.
        if (geteuid() != 0) {
            // Only root starts a daemon; a running one of the machine will do.
            if (!platform::discovery::MakeAvahiServiceBrowser()->Start({"_ipp._tcp"}))
                GTEST_SKIP() << "avahi-daemon needs root to start (running as uid " << geteuid()
                             << ") and no daemon is reachable on the system bus";
            return;
        }

        std::string socket = folder / "system_bus_socket";
        std::string config = kBusConfig;
        // 8 is the length of "@SOCKET@"; the marker is always present in kBusConfig, so find never
        // returns npos here.
        config.replace(config.find("@SOCKET@"), 8, socket);
        folder.Write("bus.conf", config);
        bus = std::make_unique<Spawned>(
            std::vector<std::string>{"/usr/bin/dbus-daemon",
                                     "--config-file=" + (folder / "bus.conf"), "--nofork",
                                     "--nopidfile"},
            folder / "dbus.log");
        // dbus-daemon creates the socket file only once it listens, so the file's existence means
        // clients can connect; on a timeout the bus log is shown.
        ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(socket); }, 5s))
            << testsupport::ReadText(folder / "dbus.log");
        // For as long as busAddress lives, every D-Bus client in this process, including each
        // browser made below, reaches the private bus and not the machine's.
        busAddress = std::make_unique<testsupport::ScopedEnv>("DBUS_SYSTEM_BUS_ADDRESS",
                                                              "unix:path=" + socket);

        folder.Write("avahi.conf", kAvahiConfig);
        // --no-drop-root and --no-chroot keep the daemon as the current user with the real file
        // system, so it can read its config from the temp folder.
        avahi = std::make_unique<Spawned>(
            std::vector<std::string>{"/usr/sbin/avahi-daemon", "--no-drop-root", "--no-chroot",
                                     "--no-proc-title", "-f", folder / "avahi.conf"},
            folder / "avahi.log");
        // A fresh browser is made on each try, because only a successful Start shows the daemon
        // has registered on the bus; the wait lasts up to 10 s.
        bool reachable = WaitFor(
            [&] {
                auto probe = platform::discovery::MakeAvahiServiceBrowser();
                return probe->Start({"_ipp._tcp"});
            },
            10s);
        // A log that says "already running" means the machine's own daemon stopped this one; any
        // other failure is fatal.
        if (!reachable) {
            std::string log = testsupport::ReadText(folder / "avahi.log");
            if (log.find("already running") == std::string::npos)
                FAIL() << "avahi-daemon did not come up: " << log;
            // The machine runs its own daemon: use that one on the system bus.
            avahi.reset();
            // The address is restored before the bus stops and before the new probe, so the probe
            // reaches the machine's system bus rather than the dead private one.
            busAddress.reset();
            bus.reset();
            auto probe = platform::discovery::MakeAvahiServiceBrowser();
            if (!probe->Start({"_ipp._tcp"}))
                GTEST_SKIP() << "another avahi-daemon holds this machine and is not reachable: "
                             << log;
        }
    }
    // Publishers go first so their services are withdrawn while the daemon still runs. avahi then
    // stops before the bus it is attached to, and the bus address is restored before the bus
    // itself stops.
    void TearDown() override {
        publishers.clear();
        if (avahi)
            avahi->Stop();
        busAddress.reset();
        if (bus)
            bus->Stop();
    }

    // Each avahi-publish keeps its service registered only while it runs, so the Spawned object in
    // publishers decides how long the service lives; all publishers share publish.log.
    void Publish(const std::string& name, const std::string& type, const std::string& port) {
        publishers.push_back(std::make_unique<Spawned>(
            std::vector<std::string>{"/usr/bin/avahi-publish", "-s", name, type, port},
            folder / "publish.log"));
    }

    // Matches by name alone, so a row counts whatever service type it came from.
    static bool Listed(const std::vector<FoundService>& services, const std::string& name) {
        return std::any_of(services.begin(), services.end(),
                           [&](const FoundService& s) { return s.name == name; });
    }

    testsupport::TempFolder folder;
    std::unique_ptr<Spawned> bus, avahi;
    std::unique_ptr<testsupport::ScopedEnv> busAddress;
    std::vector<std::unique_ptr<Spawned>> publishers;
};

bool DottedIPv4(const std::string& text) {
    int dots = static_cast<int>(std::count(text.begin(), text.end(), '.'));
    return dots == 3 && text.find_first_not_of("0123456789.") == std::string::npos;
}

TEST_F(AvahiDiscoveryTest, PublishedPrintersAreListedResolvedAndWithdrawn) {
    // The pid in each name keeps these printers apart from any that other runs, or the machine
    // itself, publish on a shared daemon.
    const std::string both = "Vexta Both " + std::to_string(getpid());
    const std::string ippOnly = "Vexta IPP " + std::to_string(getpid());
    // One printer appears under two types and the other under _ipp._tcp alone, so the checks below
    // can see types merged into one row and an IPP-only printer found.
    Publish(both, "_printer._tcp", "515");
    Publish(both, "_ipp._tcp", "631");
    Publish(ippOnly, "_ipp._tcp", "631");

    auto browser = platform::discovery::MakeAvahiServiceBrowser();
    ASSERT_TRUE(browser->Start({"_printer._tcp", "_ipp._tcp"}));
    EXPECT_TRUE(browser->Available());
    // Browsing and resolving run asynchronously, so both names get up to 15 s to appear.
    ASSERT_TRUE(WaitFor(
        [&] {
            auto services = browser->Services();
            return Listed(services, both) && Listed(services, ippOnly);
        },
        15s))
        << testsupport::ReadText(folder / "publish.log");
    auto services = browser->Services();
    // One row per printer, whatever types and interfaces it shows up on.
    EXPECT_EQ(std::count_if(services.begin(), services.end(),
                            [&](const FoundService& s) { return s.name == both; }),
              1);
    // Each row must carry a dotted IPv4 address, not an IPv6 one or an empty one.
    for (const FoundService& service : services)
        EXPECT_TRUE(DottedIPv4(service.address)) << service.name << " " << service.address;

    // The queue's device URL names the service; its printer service resolves.
    auto resolved =
        BonjourIPDiscovery::initWithPrinterBonjourURL("dnssd://" + both + "._ipp._tcp.local./");
    // The first URL has a trailing dot after "local" and the second has none plus a query, so
    // resolution must accept both forms.
    EXPECT_TRUE(resolved->didResolve());
    EXPECT_TRUE(DottedIPv4(resolved->printAddress())) << resolved->printAddress();
    // A printer that offers IPP alone is found under the type its URL names.
    auto ipp = BonjourIPDiscovery::initWithPrinterBonjourURL("dnssd://" + ippOnly +
                                                             "._ipp._tcp.local/?uuid=1");
    EXPECT_TRUE(ipp->didResolve());
    auto missing =
        BonjourIPDiscovery::initWithPrinterBonjourURL("dnssd://Nobody Here._printer._tcp.local./");
    // A name nobody published fails to resolve, and printAddress then gives the empty string.
    EXPECT_FALSE(missing->didResolve());
    EXPECT_EQ(missing->printAddress(), "");

    // Generation is read before the withdrawal, so the check below proves the browser changes it
    // when its list changes.
    unsigned generation = browser->Generation();
    // publishers.back() is the ippOnly publisher, the last one pushed, so only that service is
    // withdrawn and "both" must stay.
    publishers.back()->Stop();
    EXPECT_TRUE(WaitFor([&] { return !Listed(browser->Services(), ippOnly); }, 15s));
    EXPECT_NE(browser->Generation(), generation);
    EXPECT_TRUE(Listed(browser->Services(), both));
    browser->Stop();
    // Stop clears the list rather than keeping the last results.
    EXPECT_TRUE(browser->Services().empty());
}

TEST(AvahiUnavailable, WithoutADaemonNothingIsFoundAndNothingWaits) {
    testsupport::TempFolder folder;
    // The address names a socket that was never created, so every D-Bus connection fails right
    // away. Start must then fail, Available stays false, the list stays empty and resolution
    // reports failure.
    testsupport::ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (folder / "no-bus"));
    auto browser = platform::discovery::MakeAvahiServiceBrowser();
    EXPECT_FALSE(browser->Start({"_ipp._tcp"}));
    EXPECT_FALSE(browser->Available());
    EXPECT_TRUE(browser->Services().empty());
    auto discovery =
        BonjourIPDiscovery::initWithPrinterBonjourURL("dnssd://Office._printer._tcp.local./");
    EXPECT_FALSE(discovery->didResolve());
}

} // namespace
