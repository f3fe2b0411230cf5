// The module's boundary: what the DLL exports and imports, binding to the host, the version
// warning, and a host that leaves out parts of its library.
#include "tests/support/host/ModuleTest.h"
#include "tests/support/image/ModuleImageChecks.h"
#include <algorithm>
#include <cctype>

namespace {

// The result ends in the backslash (the + 1 keeps it), so a file name can be appended directly. It
// comes from the running program's own path, so the current directory does not matter.
std::string ProgramFolder()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

}

TEST(ModuleImage, ExportsTheFiveEntryPointsByNameAndOrdinal)
{
    PeImage image = ReadPeImage(ProgramFolder() + "Tandrel.dll");
    ASSERT_TRUE(image.valid);
    ExpectTheFiveEntryPoints(image);
}

TEST(ModuleImage, ImportsOnlySystemLibrariesAndNoneOfTheRuntimesMachinery)
{
    PeImage image = ReadPeImage(ProgramFolder() + "Tandrel.dll");
    ASSERT_TRUE(image.valid);
    ExpectOnlySystemImports(image);
    ExpectNoRuntimeMachinery(image);
}

// The parameter pairs a host version with whether the warning is expected for it.
class HostVersionTest : public testing::TestWithParam<std::pair<unsigned, bool>> {
protected:
    TestHost host;
};

TEST_P(HostVersionTest, WarnsOnlyAboutHostsOlderThan1313)
{
    // The version must be in the setup before Start, so the test starts the host itself.
    host.setup.version = GetParam().first;
    host.Start();
    if (!GetParam().second) {
        EXPECT_TRUE(host.messageBoxes.empty());
        return;
    }
    ASSERT_EQ(1u, host.messageBoxes.size());
    const MessageBoxCall& box = host.messageBoxes[0];
    EXPECT_EQ(host.GameWindow(), box.owner);
    EXPECT_EQ("Warning: Tandrel is intended for proxy versions 1313 and above only.", box.text);
    EXPECT_EQ("Careful.", box.caption);
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION), box.style);
}

// 1312 and 1313 pin the limit from both sides. 0xFFFFFFFF pins an unsigned comparison: as a signed
// number it would be -1 and would bring the warning.
INSTANTIATE_TEST_SUITE_P(Versions, HostVersionTest,
                         testing::Values(std::make_pair(0u, true), std::make_pair(1312u, true),
                                         std::make_pair(1313u, false), std::make_pair(1314u, false),
                                         std::make_pair(0xFFFFFFFFu, false)));
