#pragma once

#include "infoview/export.h"

#include <QDialog>

KAV_INFOVIEW_BEGIN_EXPORTS
namespace kav {

class CInfoTextCtrl;
class CQXIEView;

/// A dialog that is one web page, made with the dialog.
class CKAVHtmlDlg : public QDialog {
    Q_OBJECT

public:
    explicit CKAVHtmlDlg(QWidget* parent = nullptr);

    /// False for an address that is no web address.
    bool Navigate(const QString& address);
    /// Shows an HTML page that the program carries; false when it has none of that name.
    bool LoadFromResource(const QString& resource);
    void SetScrollBars(bool shown);

private:
    CQXIEView* m_web;
};

/// The special information and the analysts' news, as text. The news come from the login library: the dialog asks
/// for those of a kind (46 to 49) and shows the answer to its latest question.
class CDlgSpecialInfo : public QDialog {
    Q_OBJECT

public:
    explicit CDlgSpecialInfo(QWidget* parent = nullptr);
    ~CDlgSpecialInfo() override;

    /// Shows the text; an empty one asks the login library for the news of that kind, when a user has logged in.
    void SetText(const QString& text, int kind = kAnalystsNews);
    CInfoTextCtrl* TextCtrl() const { return m_text; }
    int LatestRequest() const { return m_requestNo; }

    /// An answer of the library, valid during the call.
    void OnAnalystsNews(int kind, const QString& answer);

    static constexpr int kAnalystsNews = 46;

private:
    CInfoTextCtrl* m_text;
    int m_requestNo = 0;
};

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
