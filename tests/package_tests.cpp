// The player's package, unpacked beside the suite by the step before it: what is in it, and
// that the stripped module in it carries its version, keeps its boundary and still works.
#include "tests/support/windows/ListWindowDriver.h"
#include "tests/support/host/ModuleTest.h"
#include "tests/support/image/ModuleImageChecks.h"
#include <algorithm>
#include <cctype>

namespace {

std::string PackageFolder()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of('\\') + 1) + "package\\";
}

std::string PackagedModule()
{
    return PackageFolder() + "Tandrel.dll";
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string VersionString(const std::vector<char>& block, const char* name)
{
    char* value = nullptr;
    UINT length = 0;
    std::string path = std::string("\\StringFileInfo\\040904b0\\") + name;
    if (!VerQueryValueA(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
        return "<missing>";
    return value;
}

}

TEST(Package, HoldsTheModuleTheGuideAndPicturesOnly)
{
    std::vector<std::string> expected = {"Guide.html", "Tandrel.dll", "pictures\\"};
    EXPECT_EQ(expected, EntriesIn(PackageFolder()));

    std::vector<std::string> pictures = EntriesIn(PackageFolder() + "pictures\\");
    EXPECT_NE(pictures.end(), std::find(pictures.begin(), pictures.end(), "tour-compass.png"));
    for (const std::string& picture : pictures) {
        std::string extension = Lower(picture.substr(picture.find_last_of('.') + 1));
        EXPECT_TRUE(extension == "png" || extension == "gif") << picture;
    }
}

// Every picture the guide shows travels with it: the compass, both list modes, the flight and
// the options dialog.
TEST(Package, GuideShowsEveryWindowFromPicturesInThePackage)
{
    std::string guide = ReadFileBytes(PackageFolder() + "Guide.html");
    ASSERT_FALSE(guide.empty());
    EXPECT_NE(std::string::npos, guide.find("config.cfg"));
    const std::string source = "<img src=\"pictures/";
    std::vector<std::string> shown;
    for (size_t at = guide.find(source); at != std::string::npos; at = guide.find(source, at + 1)) {
        size_t start = at + source.size();
        shown.push_back(guide.substr(start, guide.find('"', start) - start));
    }
    std::vector<std::string> expected = {"tour-compass.png", "tour-list-dreams.png", "tour-list-objects.png",
                                         "tour-flight.png", "tour-options.png"};
    EXPECT_EQ(expected, shown);
    std::vector<std::string> packed = EntriesIn(PackageFolder() + "pictures\\");
    for (const std::string& picture : shown)
        EXPECT_NE(packed.end(), std::find(packed.begin(), packed.end(), picture)) << picture << " is not in the package";
}

TEST(PackagedModule, IsStrippedSmallAndKeepsItsExportsAndImports)
{
    PeImage image = ReadPeImage(PackagedModule());
    ASSERT_TRUE(image.valid);
    EXPECT_EQ(0u, image.symbolCount);
    ExpectTheFiveEntryPoints(image);
    ExpectOnlySystemImports(image);
    ExpectNoRuntimeMachinery(image);
    // What a player downloads is the module's own code: the language runtime's share, which
    // once made it 260 KB, stays out.
    EXPECT_GE(96u * 1024u, ReadFileBytes(PackagedModule()).size());
}

TEST(PackagedModule, CarriesTheBuildsVersion)
{
    DWORD unused = 0;
    DWORD size = GetFileVersionInfoSizeA(PackagedModule().c_str(), &unused);
    ASSERT_NE(0u, size) << "no version resource, error " << GetLastError();
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(PackagedModule().c_str(), 0, size, block.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_EQ(sizeof(VS_FIXEDFILEINFO), length);
    EXPECT_EQ(VS_FFI_SIGNATURE, fixed->dwSignature);
    const DWORD high = MAKELONG(TANDREL_VERSION_MINOR, TANDREL_VERSION_MAJOR);
    const DWORD low = MAKELONG(0, TANDREL_VERSION_PATCH);
    EXPECT_EQ(high, fixed->dwFileVersionMS);
    EXPECT_EQ(low, fixed->dwFileVersionLS);
    EXPECT_EQ(high, fixed->dwProductVersionMS);
    EXPECT_EQ(low, fixed->dwProductVersionLS);
    EXPECT_EQ(static_cast<DWORD>(VFT_DLL), fixed->dwFileType);

    EXPECT_EQ(TANDREL_VERSION, VersionString(block, "FileVersion"));
    EXPECT_EQ(TANDREL_VERSION, VersionString(block, "ProductVersion"));
    EXPECT_EQ("Tandrel navigation module", VersionString(block, "FileDescription"));
    EXPECT_EQ("Tandrel.dll", VersionString(block, "OriginalFilename"));
    EXPECT_EQ("Tandrel", VersionString(block, "ProductName"));
}

// Stripping must leave the dialog templates and the code whole: the list window lists what
// the server reported and lets the player pick it, and the settings file is written at shut-down.
TEST(PackagedModule, RunsInAHost)
{
    std::string path = PackagedModule();
    TestHost host;
    host.setup.modulePath = path.c_str();
    host.Start();
    host.SendDream("Old Mill", 12, 14);
    host.Activate(true);
    ListWindowDriver list(host.GameWindow());
    ASSERT_TRUE(list.Exists());
    EXPECT_EQ(std::vector<ListRow>({{"Old Mill", "12, 14"}}), list.Rows());
    list.SelectRow("Old Mill");
    EXPECT_TRUE(list.FlyEnabled());
    host.Activate(false);
    EXPECT_FALSE(list.Exists());
    EXPECT_EQ(1u, host.activeCalls.size());
    host.Stop();
    std::string config = ReadFileBytes(host.ConfigPath());
    EXPECT_EQ(72u, config.size());
    EXPECT_EQ("TAND", config.substr(0, 4));
}
