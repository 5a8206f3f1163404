// PrintDialogWindow: the print dialog as a window. A queue chooser, a general
// tab (copies, paper from the queue's PPD or a custom size, orientation), one
// tab per panel the plug-ins offer for the queue (the panel's own view, or a
// note when it has none), and Print and Cancel. Every choice is a step of
// PrintDialogHost, which drives the panels: this class only shows and asks.
//
// Keyboard: Return presses Print, Escape cancels, the labels carry mnemonics.
#pragma once

#include <QDialog>
#include <QString>


class ControllerStatusView;
class PreviewPane;
class PrintDialogHost;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QPushButton;
class QSpinBox;
class QTabWidget;

class PrintDialogWindow : public QDialog {
    Q_OBJECT
public:
    enum class Outcome { Open, Printed, Canceled, Failed };

    // `document` is what Print prints; empty: Print asks for a file.
    PrintDialogWindow(PrintDialogHost& host, QString document, QWidget* parent = nullptr);
    // An open dialog is cancelled first; then the panel views left go.
    ~PrintDialogWindow() override;

    // Opens the dialog for `queue` (empty: the first queue); false with
    // `error` set when the print system has no such queue.
    bool openQueue(const QString& queue, QString* error = nullptr);

    PrintDialogHost& host() const { return mHost; }
    Outcome outcome() const { return mOutcome; }
    int jobId() const { return mJobId; }
    // The last problem shown to the user.
    QString lastError() const { return mLastError; }

    // Ends the dialog without printing because of `why` (the panels see a cancel).
    void fail(const QString& why);

    QComboBox* queueChooser() const { return mQueues; }
    QTabWidget* tabs() const { return mTabs; }
    QSpinBox* copiesBox() const { return mCopies; }
    QComboBox* paperChooser() const { return mPaper; }
    QDoubleSpinBox* customWidthBox() const { return mCustomWidth; }
    QDoubleSpinBox* customHeightBox() const { return mCustomHeight; }
    QComboBox* orientationChooser() const { return mOrientation; }
    QRadioButton* allPagesButton() const { return mAllPages; }
    QRadioButton* somePagesButton() const { return mSomePages; }
    QLineEdit* pageRangesField() const { return mPageRanges; }
    QCheckBox* reverseOrderBox() const { return mReverse; }
    QLabel* queueStatus() const { return mQueueInfo; }
    QPushButton* printButton() const { return mPrint; }
    QPushButton* cancelButton() const { return mCancel; }
    PreviewPane* preview() const { return mPreview; }
    ControllerStatusView* controllerStatus() const { return mControllerStatus; }

public Q_SLOTS:
    // Print: the panels save and may refuse, then the job goes to the queue.
    void accept() override;
    // Cancel (Escape, the window's close button).
    void reject() override;

private:
    void QueueChosen(int index);
    void PaperChosen(int index);
    void CustomSizeEdited();
    void OrientationChosen(int index);
    void CopiesChosen(int copies);
    void TabChanged(int index);
    // The page choice to the host; false (and said) when the ranges are wrong.
    bool ApplyPageRanges();
    void ShowQueueStatus();

    QWidget* MakeGeneralTab();
    // Fills the general tab from the open dialog.
    void ReadFromHost();
    void AddPanelTabs();
    // Removes the panel tabs, with the views the closed panels left behind
    // (a panel may take its view along, or leave it to the dialog).
    void RemovePanelTabs();
    bool IsCustomChosen() const;
    // The paper chooser and custom size show the dialog's paper.
    void SelectCurrentPaper();
    // Greys the papers the panels' settings exclude, the reason as tool tip.
    void GreyPapers();
    // False when settings clash and the user chose to fix them first.
    bool ConfirmConflicts();
    void ShowError(const QString& text);
    void UpdateTitle();

    PrintDialogHost& mHost;
    QString mDocument;
    Outcome mOutcome = Outcome::Open;
    int mJobId = 0;
    QString mLastError;
    int mFrontPanel = -1;
    bool mFilling = false;

    QComboBox* mQueues = nullptr;
    QLabel* mQueueInfo = nullptr;
    QTabWidget* mTabs = nullptr;
    QSpinBox* mCopies = nullptr;
    QComboBox* mPaper = nullptr;
    QDoubleSpinBox* mCustomWidth = nullptr;
    QDoubleSpinBox* mCustomHeight = nullptr;
    QComboBox* mOrientation = nullptr;
    QRadioButton* mAllPages = nullptr;
    QRadioButton* mSomePages = nullptr;
    QLineEdit* mPageRanges = nullptr;
    QCheckBox* mReverse = nullptr;
    QLabel* mDocumentLabel = nullptr;
    QPushButton* mPrint = nullptr;
    QPushButton* mCancel = nullptr;
    PreviewPane* mPreview = nullptr;
    ControllerStatusView* mControllerStatus = nullptr;
};
