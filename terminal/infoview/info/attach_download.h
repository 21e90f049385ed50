#pragma once

#include <QDialog>
#include <QUrl>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

// Files that information pages link to: "address&QXINFOQXURL&name&kind". The web view hands such a link to a small
// window of its own, which fetches the file over HTTP into a temporary file of the kind's extension and opens it with
// the program that the desktop has for that kind.

namespace kav {

inline constexpr char kAttachLinkMarker[] = "QXINFOQXURL";

/// The file kinds, by their number in a link.
inline constexpr const char* kAttachExtensions[] = {".TXT", ".HTM", ".PDF", ".DOC", ".XLS"};

struct AttachLink {
    QUrl url;
    QString name;
    int kind = 0;
    QString Extension() const { return kAttachExtensions[kind]; }
};

/// None without the marker, without a name, or with a kind outside 0 to 4. The address is everything before the
/// marker but the character just before it.
std::optional<AttachLink> ParseAttachLink(const QString& text);
bool HasAttachLinkMarker(const QString& text);

/// "下载...": the name of the file and the transfer; it closes itself after every attempt and opens the file after a
/// success.
class CDlgDownloadAttachFile : public QDialog {
    Q_OBJECT

public:
    explicit CDlgDownloadAttachFile(QWidget* parent = nullptr);

    /// Starts the fetch of a link; false, with a message, for a link that names no file or no web address.
    bool DownloadLink(const QString& text);
    /// Where the last file went; empty before one arrived.
    QString DownloadedPath() const { return m_path; }

signals:
    /// After every attempt; the path is empty when nothing was stored.
    void Finished(const QString& path);

private:
    void Done(const QString& path);

    QLabel* m_name;
    QProgressBar* m_progress;
    QPushButton* m_download;
    QString m_path;
};

/// The web view's window for linked files: the one opened before goes, and a new one fetches the link.
CDlgDownloadAttachFile* OpenAttachLink(const QString& text, QWidget* parent = nullptr);

} // namespace kav
