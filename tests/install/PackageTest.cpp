// The Debian package of this build: its files, its computed dependencies,
// its maintainer scripts run by dpkg on an install and a purge, and
// lintian's verdict when lintian is there.
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/Shell.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using testsupport::ReadText;
using testsupport::Shell;

namespace {

std::string Mode(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        return "missing";
    char text[32];
    std::snprintf(text, sizeof text, "%04o %s", status.st_mode & 07777,
                  getpwuid(status.st_uid) ? getpwuid(status.st_uid)->pw_name : "?");
    return text;
}

// dpkg installs the package into a tree of its own and purges it again, with
// the maintainer scripts run as on a system (outside a chroot, at DPKG_ROOT).
void InstallAndPurge(const std::string& deb, const testsupport::TempFolder& work) {
    if (geteuid() != 0 || !getpwnam("lp")) {
        std::printf("install and purge left out: they need root and the lp user\n");
        return;
    }
    std::string root = work / "system";
    fs::create_directories(root + "/var/lib/dpkg/info");
    fs::create_directories(root + "/var/lib/dpkg/updates");
    work.Write("system/var/lib/dpkg/status", "");
    // The system's own packages are not in this tree's records.
    std::string dpkg = "dpkg --root=" + root + " --force-script-chrootless --force-depends ";
    ASSERT_EQ(Shell(dpkg + "-i " + deb + " >" + work / "dpkg.log" + " 2>&1"), 0)
        << ReadText(work / "dpkg.log");
    EXPECT_TRUE(fs::exists(root + "/usr/bin/vexta-print"));
    EXPECT_EQ(Mode(root + "/var/lib/vexta/Library/Caches/KWO"), "0755 lp");
    EXPECT_EQ(Mode(root + "/var/lib/vexta/Library/Preferences"), "0755 lp");
    EXPECT_EQ(Mode(root + "/var/lib/vexta/tmp"), "1777 root");

    // What the product wrote goes on purge; what a person put there stays.
    work.Write("system/var/lib/vexta/Library/Caches/KWO/BidiDataFileX.txt", "x");
    work.Write("system/var/lib/vexta/tmp/Vexta.temp1", "x");
    work.Write("system/var/lib/vexta/tmp/notes.txt", "mine");
    ASSERT_EQ(Shell(dpkg + "-P vexta >" + work / "dpkg.log" + " 2>&1"), 0)
        << ReadText(work / "dpkg.log");
    EXPECT_FALSE(fs::exists(root + "/usr/bin/vexta-print"));
    EXPECT_FALSE(fs::exists(root + "/etc/vexta/vexta.conf"));
    EXPECT_FALSE(fs::exists(root + "/var/lib/vexta/Library"));
    EXPECT_FALSE(fs::exists(root + "/var/lib/vexta/tmp/Vexta.temp1"));
    EXPECT_EQ(ReadText(root + "/var/lib/vexta/tmp/notes.txt"), "mine");
}

TEST(PackageTest, DebianPackageCarriesTheProductAndItsState) {
#ifdef VEXTA_TEST_SANITIZED
    GTEST_SKIP() << "a package is made from a normal build";
#endif
    if (Shell("command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null") != 0)
        GTEST_SKIP() << "dpkg-dev is not installed";
    testsupport::TempFolder work;
    ASSERT_EQ(Shell("cd " + work.Path() + " && cpack -G DEB -B " + work.Path() +
                    " --config " VEXTA_BINARY_DIR "/CPackConfig.cmake >cpack.log 2>&1"),
              0)
        << ReadText(work / "cpack.log");
    std::string deb;
    for (auto& entry : fs::directory_iterator(work.Path()))
        if (entry.path().extension() == ".deb")
            deb = entry.path();
    ASSERT_FALSE(deb.empty()) << ReadText(work / "cpack.log");

    ASSERT_EQ(Shell("dpkg-deb -c " + deb + " >" + work / "contents.txt"), 0);
    std::string contents = ReadText(work / "contents.txt");
    for (const char* path :
         {"./usr/bin/vexta-print", "./usr/bin/vexta", "./usr/bin/vexta-controller",
          "./usr/lib/cups/filter/vexta-command", "./usr/lib/cups/filter/vexta-jobdata",
          "/vexta/plugins/VextaFeaturesPDE.plugin/Contents/MacOS/libVextaFeaturesPDE.so",
          "/vexta/plugins/libkwojp2.dylib", "./usr/share/vexta/VextaSample.ppd",
          "./usr/share/cups/mime/vexta.convs", "./usr/share/applications/vexta-print.desktop",
          "./etc/vexta/vexta.conf", "./etc/vexta/keys.conf",
          "./usr/share/man/man8/vexta-jobdata.8.gz", "./usr/share/doc/vexta/copyright"})
        EXPECT_NE(contents.find(path), std::string::npos) << path << "\n" << contents;
    // No state in the package itself: the maintainer scripts make it.
    EXPECT_EQ(contents.find("./var/lib/vexta"), std::string::npos);

    // Library dependencies were computed, the programs it runs are named.
    ASSERT_EQ(Shell("dpkg-deb -f " + deb + " Depends >" + work / "depends.txt"), 0);
    std::string depends = ReadText(work / "depends.txt");
    for (const char* package : {"libcups2", "libqt6widgets6", "libplist", "libgcrypt20",
                                "cups-daemon", "cups-filters", "ghostscript"})
        EXPECT_NE(depends.find(package), std::string::npos) << package << " in " << depends;

    ASSERT_EQ(Shell("dpkg-deb -e " + deb + " " + work / "control"), 0);
    EXPECT_NE(ReadText(work / "control/conffiles").find("/etc/vexta/vexta.conf"),
              std::string::npos);
    for (const char* script : {"postinst", "postrm"})
        EXPECT_EQ(Shell("sh -n " + work / "control/" + script), 0) << script;

    InstallAndPurge(deb, work);

    if (Shell("command -v lintian >/dev/null") == 0) {
        Shell("lintian --tag-display-limit 0 " + deb + " >" + work / "lintian.txt" + " 2>&1");
        std::string report = ReadText(work / "lintian.txt");
        EXPECT_EQ(report.find("E: "), std::string::npos) << report;
    }
}

} // namespace
