#pragma once

#include "uikit/export.h"

#include "uikit/dialogs/base_dialog.h"

#include <cstdint>
#include <functional>

KAV_UIKIT_BEGIN_EXPORTS
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kav {

class CGradientProgressCtrl;

/// What a long job reports to its window.
class CProgressCallback {
public:
    virtual ~CProgressCallback() = default;
    /// A text, a new start, or `done` of `total`. False once the job is to stop reporting.
    virtual bool OnProgress(std::uint32_t done, std::uint32_t total, bool reset, const QString& text) = 0;
};

/// The small modeless "请等待..." window of a long job: one line of text, a bar, a button that stops the job and, on
/// demand, a log of every text. Keep it in a DialogSlot: stopping closes it.
class CProgressDlg : public CWekBaseDialog, public CProgressCallback {
    Q_OBJECT

public:
    /// How a stop is handled; a kind not listed closes the window.
    enum Kind {
        InitData = 2,
        Calculation = 3,
        /// Asks first while the job says it is busy.
        BlockRefresh = 4,
        /// Asks first, since a stopped calculation leaves wrong results.
        ConfirmedCalculation = 6,
        /// Only hides the window, which stays open.
        KeepOpen = 999,
    };

    explicit CProgressDlg(QWidget* parent = nullptr, bool withDetails = false);

    void SetKind(int kind) { m_kind = kind; }
    int GetKind() const { return m_kind; }
    void SetText(const QString& text);
    /// From 0 to 1.
    void SetPos(double fraction);
    /// Without it the button is hidden and Escape does nothing.
    void EnableStop(bool enable);
    /// For BlockRefresh: whether the job is still working. Without it the window closes at once.
    void SetBusyQuery(std::function<bool()> busy) { m_busy = std::move(busy); }
    /// For ConfirmedCalculation: stop without asking.
    void SetNoConfirmation(bool skip) { m_noConfirmation = skip; }
    /// A worker's report: a text, a new start, or `done` of `total`. False once the window is closed,
    /// so that the worker stops reporting. Call it through the slot that holds the dialog.
    bool OnProgress(std::uint32_t done, std::uint32_t total, bool reset, const QString& text) override;
    /// Whether the window waits for this answer: an answer of type 0x0201 while it waits for one.
    bool IsWaitingFor(const QByteArray* answer) const;
    void SetWaitingForAnswer(bool waiting) { m_waitingForAnswer = waiting; }

    QString GetText() const;
    QString GetLog() const;
    double GetPos() const;

signals:
    /// The user stopped the job (after saying yes where the kind asks). Closing the window otherwise
    /// does not send it.
    void StopRequested();

protected:
    void OnCancel() override;

private:
    void ToggleLog();

    int m_kind = 1;
    bool m_stopAllowed = true;
    bool m_noConfirmation = false;
    bool m_waitingForAnswer = false;
    std::function<bool()> m_busy;
    QLabel* m_text = nullptr;
    CGradientProgressCtrl* m_bar = nullptr;
    QPushButton* m_stop = nullptr;
    QPlainTextEdit* m_log = nullptr;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
