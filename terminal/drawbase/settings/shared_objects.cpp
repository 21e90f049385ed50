/*
 * Collects the addresses of the objects that the settings object shares into one list, and holds
 * the single reader of the local data files. The list is filled once, in a fixed order, and refers
 * to objects that are owned elsewhere. The reader is made on demand and dropped together with the
 * code tables.
 */
#include "drawbase/settings/shared_objects.h"

#include "datastore/kline_files.h"
#include "drawbase/settings/public_data.h"
#include "foundation/codes/code_table.h"
#include "foundation/hongkong/brokers.h"
#include "foundation/hongkong/hk_static.h"
#include "platform/gui/image_strip.h"

#include <QMessageBox>

#include <memory>
#include <new>

namespace kav {
namespace {

// The one owner of the reader, shared by GetDataFileReader and ReleaseCodeTables.
std::unique_ptr<LocalDataReader>& DataFileReader()
{
    static std::unique_ptr<LocalDataReader> reader;
    return reader;
}

void ReportImagesNotLoaded()
{
    auto* box =
        new QMessageBox(QMessageBox::Warning, "提示", "图片装入不成功,和图片相关的显示将无法进行!", QMessageBox::Ok);
    // open() returns at once, so the list is completed while the message is still up; the box
    // deletes itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace

int CPublicData::BuildSharedObjects(std::initializer_list<const void*> extra)
{
    // A second call returns the existing count and ignores its extra entries.
    if (!m_sharedObjects.empty())
        return static_cast<int>(m_sharedObjects.size());
    m_formulaTable = std::make_unique<IndexListMap>();
    m_sharedObjects.emplace_back(m_formulaTable.get());
    for (std::unique_ptr<IndexListMap>& list : m_sharedLists) {
        list = std::make_unique<IndexListMap>();
        m_sharedObjects.emplace_back(list.get());
    }
    m_sharedObjects.emplace_back(&EditBottomIndexList);
    m_sharedObjects.emplace_back(static_cast<const void*>(&m_colors));
    m_sharedObjects.emplace_back(static_cast<const void*>(&m_fonts));
    const ImageStrip& images = GetImageList();
    if (images.IsEmpty())
        ReportImagesNotLoaded();
    // Entered even when empty, so the entries after it keep their positions.
    m_sharedObjects.emplace_back(&images);
    for (const void* entry : extra) {
        // The first null ends the extras: of {a, null, b} only a is added.
        if (!entry)
            break;
        m_sharedObjects.emplace_back(entry);
    }
    return static_cast<int>(m_sharedObjects.size());
}

LocalDataReader* GetDataFileReader()
{
    std::unique_ptr<LocalDataReader>& reader = DataFileReader();
    if (!reader)
        reader.reset(new (std::nothrow) LocalDataReader); // NOLINT(modernize-make-unique): null when it cannot be made
    return reader.get();
}

void ReleaseCodeTables()
{
    DestroyAllMarketTables();
    // Pointers handed out earlier dangle from here on; a later GetDataFileReader call would make a
    // new reader.
    DataFileReader().reset();
    GetHKStaticTable().Close();
    FreeBrokerTable();
}

} // namespace kav
