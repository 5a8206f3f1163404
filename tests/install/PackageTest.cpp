// The Debian package of this build: its files, its computed dependencies,
// its maintainer scripts, and lintian's verdict when lintian is there.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace fs = std::filesystem;
using testsupport::ReadText;

namespace {

int Shell(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    std::string postinst = ReadText(work / "control/postinst");
    EXPECT_NE(postinst.find("install -d -o lp -g lp -m 0755 /var/lib/vexta/Library/Caches/KWO"),
              std::string::npos);
    EXPECT_NE(postinst.find("install -d -m 1777 /var/lib/vexta/tmp"), std::string::npos);
    std::string postrm = ReadText(work / "control/postrm");
    EXPECT_NE(postrm.find("\"purge\""), std::string::npos);
    // Purge takes only our own files: nothing recursive above the cache folder.
    EXPECT_EQ(postrm.find("rm -rf /var/lib/vexta\n"), std::string::npos);
    EXPECT_EQ(postrm.find("rm -rf /var/lib/vexta/Library\n"), std::string::npos);
    EXPECT_NE(ReadText(work / "control/conffiles").find("/etc/vexta/vexta.conf"),
              std::string::npos);
    for (const char* script : {"postinst", "postrm"})
        EXPECT_EQ(Shell("sh -n " + work / "control/" + script), 0) << script;

    if (Shell("command -v lintian >/dev/null") == 0) {
        Shell("lintian --tag-display-limit 0 " + deb + " >" + work / "lintian.txt" + " 2>&1");
        std::string report = ReadText(work / "lintian.txt");
        EXPECT_EQ(report.find("E: "), std::string::npos) << report;
    }
}

} // namespace
