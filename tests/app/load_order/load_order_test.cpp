#include "comm/web/info_web.h"

#include <QByteArray>
#include <QString>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <filesystem>
#include <string>
#include <vector>

// This program links no library of the terminal: it loads them as kav does, through the application library that
// kav links, so that every library binds its symbols in kav's order rather than to copies of the test's own.
namespace kav {
namespace {

std::vector<std::string> LoadedLibraries()
{
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            static_cast<std::vector<std::string>*>(data)->push_back(std::filesystem::path(info->dlpi_name).filename());
            return 0;
        },
        &names);
    return names;
}

std::ptrdiff_t PlaceOf(const std::vector<std::string>& names, const std::string& name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : found - names.begin();
}

QByteArray StockPacket()
{
    // Family 0x0102 with its head, then two stocks of market 0x1101.
    QByteArray packet("\x02\x01", 2);
    packet.append(18, '\0').append("\x02\x00", 2);
    packet.append("\x01\x11"
                  "600000",
                  8);
    packet.append("\x01\x11"
                  "000001",
                  8);
    return packet;
}

TEST(LoadOrder, TheInformationWebItemsKeepTheirNamesAndAddresses)
{
    const std::filesystem::path libraries = std::filesystem::canonical("/proc/self/exe").parent_path() / "../lib";
    void* app = dlopen((libraries / "libkav_app.so").c_str(), RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(app, nullptr) << dlerror();
    // The download library comes before the communication library, as in kav: a name that both defined would be
    // bound to the download library's meaning.
    const std::vector<std::string> loaded = LoadedLibraries();
    ASSERT_GE(PlaceOf(loaded, "libkav_comm.so"), 0);
    EXPECT_LT(PlaceOf(loaded, "libkav_download.so"), PlaceOf(loaded, "libkav_comm.so"));

    using Build = std::vector<DownloadFileItem>(QByteArrayView, const QString&);
    auto* build = reinterpret_cast<Build*>(dlsym(app, "_ZN3kav17BuildInfoWebItemsE14QByteArrayViewRK7QString"));
    ASSERT_NE(build, nullptr) << dlerror();
    const QString url = "http://h/info/Info.dll?WekInfoCommand&";
    const QByteArray packet = StockPacket();
    const std::vector<DownloadFileItem> items = build(packet, url);
    ASSERT_EQ(items.size(), 2u);
    // Compared without printing them: items that another library's code built hold no texts that could be shown.
    EXPECT_TRUE(items[0].name == "600000" && items[1].name == "000001") << "the names of the stocks";
    for (const DownloadFileItem& item : items)
        EXPECT_TRUE(item.url.startsWith(url) && item.url.size() > url.size()) << "the address with the packet";
}

} // namespace
} // namespace kav
