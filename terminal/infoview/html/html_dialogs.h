#pragma once

#include <QDialog>

namespace kav {

class CInfoTextCtrl;
class CQXIEView;

/// A dialog that is one web page, made with the dialog; subclasses reach it through WebView.
class CKAVHtmlDlg : public QDialog {
    Q_OBJECT

public:
    explicit CKAVHtmlDlg(QWidget* parent = nullptr);

    /// False for an address that is no web address.
    bool Navigate(const QString& address);
    void SetScrollBars(bool shown);
    CQXIEView* WebView() const { return m_web; }

private:
    CQXIEView* m_web;
};

/// The special information of a stock, as text.
class CDlgSpecialInfo : public QDialog {
    Q_OBJECT

public:
    explicit CDlgSpecialInfo(QWidget* parent = nullptr);

    void SetText(const QString& text);
    CInfoTextCtrl* TextCtrl() const { return m_text; }

private:
    CInfoTextCtrl* m_text;
};

} // namespace kav
