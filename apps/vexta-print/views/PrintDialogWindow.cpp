/*
 * Builds the modal print dialog over a PrintDialogHost: a printer chooser with queue status, a
 * General tab of job settings, one tab per panel the host offers or a queue options tab, and a
 * preview pane beside the tabs. Each widget handler pushes a user choice into the host and asks
 * the preview to render again. ReadFromHost goes the other way, refilling the widgets from the
 * host with mFilling set so the handlers ignore those changes. Changing queue removes the old
 * panel tabs before refilling and adding new ones. accept, reject and fail each record an Outcome
 * once and remove the panel tabs.
 */
#include "PrintDialogWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

#include "ControllerStatusView.h"
#include "PreviewPane.h"
#include "PrintDialogHost.h"
#include "QueueOptionsView.h"
#include "QueuePapers.h"
#include "platform/pde/PDEPanel.h"
#include "platform/printing/JobOptions.h"

namespace {

// 72 points per inch over 25.4 millimetres per inch, about 2.835 points per millimetre.
constexpr double kPointsPerMillimetre = 72.0 / 25.4;
// The host takes custom sizes up to 14400 points (200 inches).
constexpr double kMaxCustomMillimetres = 14400 / kPointsPerMillimetre;
// The name passed to the host for every custom paper size.
constexpr const char* kCustomPaperName = "Custom";

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A tab title shows "&" only when it is doubled.
QString TabTitle(const std::string& name) {
    return Q(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Rounds to one decimal to match the spin boxes: 595 points is 595 / 2.835 = 209.9 mm.
double Millimetres(double points) { return std::round(points / kPointsPerMillimetre * 10) / 10; }

} // namespace

PrintDialogWindow::PrintDialogWindow(PrintDialogHost& host, QString document, QWidget* parent)
    : QDialog(parent), mHost(host), mDocument(std::move(document)) {
    setObjectName(QStringLiteral("PrintDialog"));
    //: Tool tip of a greyed choice; %1 names the settings that exclude it.
    mHost.SetExclusionFormat(tr("Not available with %1").toStdString());
    auto* layout = new QVBoxLayout(this);

    auto* queueRow = new QHBoxLayout;
    auto* queueLabel = new QLabel(tr("P&rinter:"), this);
    mQueues = new QComboBox(this);
    mQueues->setObjectName(QStringLiteral("queue"));
    mQueues->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    queueLabel->setBuddy(mQueues);
    mQueueInfo = new QLabel(this);
    mQueueInfo->setObjectName(QStringLiteral("queueInfo"));
    mQueueInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    queueRow->addWidget(queueLabel);
    queueRow->addWidget(mQueues);
    // Stretch 1 gives the status text the spare width of the row.
    queueRow->addWidget(mQueueInfo, 1);
    layout->addLayout(queueRow);
    // With two-way on, what the controller says of its toner and trays.
    mControllerStatus = new ControllerStatusView(mHost, this);
    layout->addWidget(mControllerStatus);

    mTabs = new QTabWidget(this);
    mTabs->setObjectName(QStringLiteral("tabs"));
    // The General tab is always index 0; panel tabs start at 1, which RemovePanelTabs and
    // TabChanged rely on.
    mTabs->addTab(MakeGeneralTab(), tr("&General"));
    // The job as it will print, beside the tabs whose choices shape it.
    auto* middle = new QHBoxLayout;
    mPreview = new PreviewPane(mHost, mDocument, this);
    middle->addWidget(mTabs, 1);
    middle->addWidget(mPreview);
    layout->addLayout(middle, 1);

    auto* buttons = new QDialogButtonBox(this);
    mPrint = buttons->addButton(tr("&Print"), QDialogButtonBox::AcceptRole);
    mPrint->setObjectName(QStringLiteral("print"));
    mCancel = buttons->addButton(QDialogButtonBox::Cancel);
    mCancel->setObjectName(QStringLiteral("cancel"));
    mPrint->setDefault(true);
    // Both go through the overridden accept and reject, so printing and cancelling reach the host.
    connect(buttons, &QDialogButtonBox::accepted, this, &PrintDialogWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PrintDialogWindow::reject);
    layout->addWidget(buttons);

    for (const std::string& name : mHost.QueueNames())
        mQueues->addItem(Q(name));
    // activated fires only on user choices, not on setCurrentIndex, so refilling the chooser never
    // switches queues.
    connect(mQueues, &QComboBox::activated, this, &PrintDialogWindow::QueueChosen);
    connect(mTabs, &QTabWidget::currentChanged, this, &PrintDialogWindow::TabChanged);

    // Keyboard order: printer, tabs, the general tab top to bottom, the buttons.
    setTabOrder(mQueues, mTabs);
    // These widgets exist only because MakeGeneralTab ran in the addTab call above.
    setTabOrder(mTabs, mCopies);
    setTabOrder(mCopies, mPaper);
    setTabOrder(mPaper, mCustomWidth);
    setTabOrder(mCustomWidth, mCustomHeight);
    setTabOrder(mCustomHeight, mOrientation);
    setTabOrder(mOrientation, mAllPages);
    setTabOrder(mAllPages, mSomePages);
    setTabOrder(mSomePages, mPageRanges);
    setTabOrder(mPageRanges, mReverse);
    setTabOrder(mReverse, mPrint);
    setTabOrder(mPrint, mCancel);

    setSizeGripEnabled(true);
    UpdateTitle();
    // If no queue is open yet, this only disables the job controls and the Print button.
    ReadFromHost();
    // Runs when the host reports a paper change; the destructor clears it so it never reaches a
    // destroyed window.
    mHost.SetPaperListener([this] {
        SelectCurrentPaper();
        GreyPapers();
        mPreview->scheduleUpdate();
    });
}

PrintDialogWindow::~PrintDialogWindow() {
    // A window that goes while its dialog is open cancels it: the panels end
    // before the views they draw into.
    mHost.SetPaperListener(nullptr);
    // Only a dialog that has not printed, been cancelled or failed is cancelled here, so the host
    // is ended at most once.
    if (mOutcome == Outcome::Open && mHost.IsOpen())
        mHost.Cancel(nullptr);
    RemovePanelTabs();
}

QWidget* PrintDialogWindow::MakeGeneralTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("general"));
    auto* form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);

    mCopies = new QSpinBox(page);
    mCopies->setObjectName(QStringLiteral("copies"));
    // The range follows the host's limit, so the box never offers more copies than the host
    // accepts.
    mCopies->setRange(1, PrintDialogHost::kMaxCopies);
    mCopies->setAccelerated(true);
    form->addRow(tr("&Copies:"), mCopies);

    mPaper = new QComboBox(page);
    mPaper->setObjectName(QStringLiteral("paper"));
    form->addRow(tr("Paper &size:"), mPaper);

    // Both custom size fields: one decimal, 1 mm up to the host's maximum, disabled until the
    // custom entry is chosen.
    auto makeLength = [page](const char* name) {
        auto* box = new QDoubleSpinBox(page);
        box->setObjectName(QLatin1String(name));
        box->setDecimals(1);
        box->setRange(1, kMaxCustomMillimetres);
        box->setSuffix(QStringLiteral(" mm"));
        box->setEnabled(false);
        return box;
    };
    mCustomWidth = makeLength("customWidth");
    mCustomHeight = makeLength("customHeight");
    form->addRow(tr("&Width:"), mCustomWidth);
    form->addRow(tr("&Height:"), mCustomHeight);

    mOrientation = new QComboBox(page);
    mOrientation->setObjectName(QStringLiteral("orientation"));
    // The item data are orientation codes, matched by findData in ReadFromHost and passed to
    // ChooseOrientation.
    mOrientation->addItem(tr("Portrait"), 1);
    mOrientation->addItem(tr("Landscape"), 2);
    mOrientation->addItem(tr("Reverse portrait"), 3);
    mOrientation->addItem(tr("Reverse landscape"), 4);
    form->addRow(tr("&Orientation:"), mOrientation);

    auto* pages = new QWidget(page);
    auto* pagesRow = new QHBoxLayout(pages);
    pagesRow->setContentsMargins(0, 0, 0, 0);
    mAllPages = new QRadioButton(tr("A&ll"), pages);
    mAllPages->setObjectName(QStringLiteral("allPages"));
    mSomePages = new QRadioButton(tr("Pag&es:"), pages);
    mSomePages->setObjectName(QStringLiteral("somePages"));
    mPageRanges = new QLineEdit(pages);
    mPageRanges->setObjectName(QStringLiteral("pageRanges"));
    mPageRanges->setPlaceholderText(tr("e.g. 1-3,5"));
    mPageRanges->setEnabled(false);
    // The group keeps the two radios exclusive, so All's toggled signal fires with false when
    // Pages is picked.
    auto* pageGroup = new QButtonGroup(pages);
    pageGroup->addButton(mAllPages);
    pageGroup->addButton(mSomePages);
    mAllPages->setChecked(true);
    pagesRow->addWidget(mAllPages);
    pagesRow->addWidget(mSomePages);
    pagesRow->addWidget(mPageRanges, 1);
    form->addRow(tr("Pages:"), pages);
    mReverse = new QCheckBox(tr("Re&verse order"), page);
    mReverse->setObjectName(QStringLiteral("reverseOrder"));
    form->addRow(QString(), mReverse);

    mDocumentLabel = new QLabel(page);
    mDocumentLabel->setObjectName(QStringLiteral("document"));
    // Without a document, accept asks for a file at print time.
    mDocumentLabel->setText(mDocument.isEmpty() ? tr("(chosen when you print)")
                                                : QFileInfo(mDocument).fileName());
    mDocumentLabel->setToolTip(mDocument);
    form->addRow(tr("Document:"), mDocumentLabel);

    // valueChanged fires for every step and typed digit; CopiesChosen drops values the host
    // already holds.
    connect(mCopies, &QSpinBox::valueChanged, this, &PrintDialogWindow::CopiesChosen);
    connect(mPaper, &QComboBox::activated, this, &PrintDialogWindow::PaperChosen);
    // editingFinished fires on Return or leaving the field, so partly typed sizes are not sent.
    connect(mCustomWidth, &QDoubleSpinBox::editingFinished, this,
            &PrintDialogWindow::CustomSizeEdited);
    connect(mCustomHeight, &QDoubleSpinBox::editingFinished, this,
            &PrintDialogWindow::CustomSizeEdited);
    connect(mOrientation, &QComboBox::activated, this, &PrintDialogWindow::OrientationChosen);
    // The ranges field is enabled even while filling; the host is told only for user changes. All
    // sends an empty string to clear the ranges; Pages applies existing text, or focuses the empty
    // field so nothing is sent until the user types.
    connect(mAllPages, &QRadioButton::toggled, this, [this](bool all) {
        mPageRanges->setEnabled(!all);
        if (mFilling || !mHost.IsOpen())
            return;
        if (all)
            mHost.ChoosePageRanges(std::string(), nullptr);
        else if (!mPageRanges->text().trimmed().isEmpty())
            ApplyPageRanges();
        else
            mPageRanges->setFocus();
    });
    connect(mPageRanges, &QLineEdit::editingFinished, this, [this] {
        // Clearing the modified flag stops a second editingFinished, such as Return followed by
        // focus loss, from applying the same text twice.
        if (!mFilling && mHost.IsOpen() && mSomePages->isChecked() && mPageRanges->isModified()) {
            mPageRanges->setModified(false);
            ApplyPageRanges();
        }
    });
    connect(mReverse, &QCheckBox::toggled, this, [this](bool on) {
        if (!mFilling && mHost.IsOpen())
            mHost.ChooseReverseOrder(on, nullptr);
    });
    return page;
}

bool PrintDialogWindow::openQueue(const QString& queue, QString* error) {
    // An empty name opens the first queue; findText gives -1 for a name not in the list.
    int index = queue.isEmpty() ? 0 : mQueues->findText(queue);
    if (index < 0 || index >= mQueues->count()) {
        // With no queues, index 0 is not below count 0, so the no-printers message is chosen.
        QString why = mQueues->count() == 0 ? tr("The print system has no printers.")
                                            : tr("There is no printer \"%1\".").arg(queue);
        if (error)
            *error = why;
        mLastError = why;
        return false;
    }
    mQueues->setCurrentIndex(index);
    // Called directly because setCurrentIndex does not emit activated.
    QueueChosen(index);
    // A failed ChooseQueue has already stored its message in mLastError through ShowError.
    if (!mHost.IsOpen()) {
        if (error)
            *error = mLastError;
        return false;
    }
    return true;
}

void PrintDialogWindow::QueueChosen(int index) {
    if (index < 0)
        return;
    const std::string queue = mQueues->itemText(index).toStdString();
    // Choosing the queue that is already open does nothing, so its panels keep their state.
    if (mHost.IsOpen() && mHost.QueueName() == queue)
        return;
    std::string error;
    const bool chosen = mHost.ChooseQueue(queue, &error);
    // The old panels are gone: their views with them.
    RemovePanelTabs();
    if (!chosen)
        ShowError(Q(error));
    // Runs in both cases, so a failed choice leaves the controls matching what the host now has,
    // or disabled.
    ReadFromHost();
    AddPanelTabs();
    UpdateTitle();
    mPreview->scheduleUpdate();
    mControllerStatus->refresh();
}

void PrintDialogWindow::ReadFromHost() {
    // QSignalBlocker below covers only some widgets; the page and reverse lambdas still fire and
    // rely on mFilling to ignore the refill.
    mFilling = true;
    const bool open = mHost.IsOpen();
    for (QWidget* widget : {static_cast<QWidget*>(mCopies), static_cast<QWidget*>(mPaper),
                            static_cast<QWidget*>(mOrientation), static_cast<QWidget*>(mAllPages),
                            static_cast<QWidget*>(mSomePages), static_cast<QWidget*>(mReverse)})
        widget->setEnabled(open);
    mPrint->setEnabled(open);
    {
        QSignalBlocker blockQueues(mQueues);
        if (open)
            mQueues->setCurrentIndex(mQueues->findText(Q(mHost.QueueName())));
    }
    QSignalBlocker blockPaper(mPaper), blockCopies(mCopies), blockOrientation(mOrientation),
        blockWidth(mCustomWidth), blockHeight(mCustomHeight);
    // The paper list is rebuilt for each queue from the host's papers, with the paper name as item
    // data.
    mPaper->clear();
    if (!open) {
        mQueueInfo->clear();
        mCustomWidth->setEnabled(false);
        mCustomHeight->setEnabled(false);
        mFilling = false;
        return;
    }
    for (const QueuePapers::Paper& paper : mHost.Papers()->Papers())
        mPaper->addItem(Q(paper.text), Q(paper.name));
    // The custom entry is always last; IsCustomChosen and GreyPapers depend on that position.
    mPaper->addItem(tr("Custom size"));
    SelectCurrentPaper();
    GreyPapers();

    mOrientation->setCurrentIndex(
        mOrientation->findData(static_cast<int>(mHost.CurrentPageFormat()->GetOrientation())));
    auto copies = mHost.Settings()->GetNumber(PrintDialogHost::kCopiesKey);
    // Without a stored copies number the box shows 1.
    mCopies->setValue(copies ? static_cast<int>(*copies) : 1);

    const std::string ranges =
        mHost.Settings()->GetString(platform::printing::kPageRangesKey).value_or("");
    (ranges.empty() ? mAllPages : mSomePages)->setChecked(true);
    mPageRanges->setText(Q(ranges));
    mPageRanges->setEnabled(!ranges.empty());
    // Reverse is on only when the output order is exactly "reverse"; an absent value counts as
    // off.
    mReverse->setChecked(mHost.Settings()->GetString(platform::printing::kOutputOrderKey) ==
                         std::optional<std::string>("reverse"));
    ShowQueueStatus();
    mFilling = false;
}

void PrintDialogWindow::ShowQueueStatus() {
    // Every queue's state as its item's tool tip; the chosen one's beside the chooser.
    for (int i = 0; i < mQueues->count(); ++i) {
        std::optional<PrintDialogHost::QueueState> state =
            mHost.StateOf(mQueues->itemText(i).toStdString());
        QString text;
        if (state) {
            // Stopped takes precedence over processing; a queue with no known state gets an empty
            // tool tip.
            text = state->stopped ? tr("Stopped") : state->processing ? tr("Printing") : tr("Idle");
            if (!state->message.empty())
                text += QStringLiteral(": ") + Q(state->message);
        }
        mQueues->setItemData(i, text, Qt::ToolTipRole);
        if (i == mQueues->currentIndex() && mHost.IsOpen()) {
            QString model = state ? Q(state->makeAndModel) : QString();
            // Shows "state — make and model", or the state alone when the model is unknown.
            mQueueInfo->setText(model.isEmpty() ? text : text + QStringLiteral(" \u2014 ") + model);
        }
    }
}

// On rejection the text stays and the field takes focus for correction; accept stops printing on
// false.
bool PrintDialogWindow::ApplyPageRanges() {
    std::string error;
    if (mHost.ChoosePageRanges(mPageRanges->text().toStdString(), &error))
        return true;
    ShowError(tr("The pages \u201c%1\u201d cannot be printed: %2").arg(mPageRanges->text(), Q(error)));
    mPageRanges->setFocus();
    return false;
}

void PrintDialogWindow::SelectCurrentPaper() {
    if (!mHost.IsOpen() || mPaper->count() == 0)
        return;
    QSignalBlocker blockPaper(mPaper), blockWidth(mCustomWidth), blockHeight(mCustomHeight);
    const auto& paper = mHost.CurrentPageFormat()->GetPaper();
    // A named paper is matched first exactly, then case-insensitively through MatchFixedString; a
    // custom paper or an unmatched name selects the last entry.
    int chosen = paper.customPaper ? -1 : mPaper->findData(Q(paper.ppdPaperName));
    if (chosen < 0 && !paper.customPaper)
        chosen = mPaper->findData(Q(paper.ppdPaperName), Qt::UserRole, Qt::MatchFixedString);
    const bool custom = chosen < 0;
    mPaper->setCurrentIndex(custom ? mPaper->count() - 1 : chosen);
    const auto& rect = paper.unadjustedPaperRect;
    // The fields always hold the current paper's size, so switching to custom starts from it; with
    // A4 they read 210.0 and 297.0.
    mCustomWidth->setValue(Millimetres(rect.right - rect.left));
    mCustomHeight->setValue(Millimetres(rect.bottom - rect.top));
    mCustomWidth->setEnabled(custom);
    mCustomHeight->setEnabled(custom);
}

void PrintDialogWindow::GreyPapers() {
    // Greying needs the combo's item model as a QStandardItemModel; otherwise nothing is greyed.
    auto* model = qobject_cast<QStandardItemModel*>(mPaper->model());
    if (!model || !mHost.IsOpen())
        return;
    // The custom size last is never excluded; the chosen paper is never greyed,
    // so the user sees what is set (a clash left is warned of at Print).
    for (int i = 0; i + 1 < mPaper->count(); ++i) {
        QStandardItem* item = model->item(i);
        const std::string why = i == mPaper->currentIndex()
                                    ? std::string()
                                    : mHost.PaperConflict(mPaper->itemData(i).toString().toStdString());
        item->setEnabled(why.empty());
        item->setToolTip(Q(why));
    }
}

// Returns true at once when the host reports no conflicts; otherwise the user must choose Print
// Anyway.
bool PrintDialogWindow::ConfirmConflicts() {
    const std::vector<PrintDialogHost::Conflict> conflicts = mHost.Conflicts();
    if (conflicts.empty())
        return true;
    QStringList lines;
    for (const PrintDialogHost::Conflict& conflict : conflicts) {
        QString choice = Q(conflict.choice);
        if (conflict.key == "PageSize")
            choice = mPaper->currentText();
        lines << tr("%1: %2").arg(choice, Q(conflict.why));
    }
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    tr("Some settings conflict with each other."), QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("printConflicts"));
    box.setInformativeText(lines.join(QLatin1Char('\n')));
    QPushButton* fix = box.addButton(tr("&Fix"), QMessageBox::RejectRole);
    QPushButton* anyway = box.addButton(tr("Print &Anyway"), QMessageBox::AcceptRole);
    box.setDefaultButton(fix);
    // Fix is default and escape, so Return, Escape or closing the box all return false.
    box.setEscapeButton(fix);
    box.exec();
    return box.clickedButton() == anyway;
}

void PrintDialogWindow::AddPanelTabs() {
    // A non-null QueueOptions means no panel serves this queue, so its options get one tab instead
    // of panel tabs.
    if (mHost.QueueOptions()) {
        // A queue no panel serves: its own options, as its PPD groups them.
        auto* options = new QueueOptionsView(mHost);
        connect(options, &QueueOptionsView::failed, this, &PrintDialogWindow::ShowError);
        // Tab signals are blocked while tabs are added so TabChanged does not show or hide panels
        // mid-build.
        QSignalBlocker block(mTabs);
        mTabs->addTab(options, tr("Op&tions"));
    }
    std::vector<platform::pde::PDEPanel*> panels = mHost.Panels();
    for (size_t i = 0; i < panels.size(); ++i) {
        auto* page = new QWidget;
        // Pages are named panel0, panel1 and so on, by position in the host's list.
        page->setObjectName(QStringLiteral("panel%1").arg(i));
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        // Adding the view to the page's layout makes the page its parent.
        auto* view = static_cast<QWidget*>(panels[i]->panelView());
        if (view) {
            layout->addWidget(view);
            view->show();
        } else {
            auto* note = new QLabel(tr("This panel has nothing to show in this dialog."), page);
            note->setObjectName(QStringLiteral("noPanelView"));
            note->setAlignment(Qt::AlignCenter);
            note->setWordWrap(true);
            layout->addWidget(note);
        }
        QSignalBlocker block(mTabs);
        mTabs->addTab(page, TabTitle(panels[i]->panelName()));
    }
    // The least size follows the largest panel.
    setMinimumSize(minimumSizeHint().expandedTo(QSize(480, 360)));
}

void PrintDialogWindow::RemovePanelTabs() {
    // With signals blocked and mFrontPanel reset, moving to the General tab sends no HidePanel to
    // the host.
    QSignalBlocker block(mTabs);
    mTabs->setCurrentIndex(0);
    mFrontPanel = -1;
    // A view its panel did not take along is the dialog's, and goes with its tab.
    while (mTabs->count() > 1) {
        // The loop always takes index 1 because each removal moves the later tabs down; the
        // General tab stays.
        QWidget* page = mTabs->widget(1);
        mTabs->removeTab(1);
        delete page;
    }
}

bool PrintDialogWindow::IsCustomChosen() const {
    // False for an empty list, so no paper counts as custom before a queue opens.
    return mPaper->count() > 0 && mPaper->currentIndex() == mPaper->count() - 1;
}

void PrintDialogWindow::PaperChosen(int index) {
    if (mFilling || index < 0 || !mHost.IsOpen())
        return;
    // Choosing the custom entry calls no ChoosePaper; the current field values are sent as a
    // custom size instead.
    const bool custom = IsCustomChosen();
    mCustomWidth->setEnabled(custom);
    mCustomHeight->setEnabled(custom);
    if (custom) {
        CustomSizeEdited();
        return;
    }
    std::string error;
    if (!mHost.ChoosePaper(mPaper->itemData(index).toString().toStdString(), &error)) {
        ShowError(Q(error));
        return;
    }
    // A custom size starts from the paper chosen last.
    const auto& rect = mHost.CurrentPageFormat()->GetPaper().unadjustedPaperRect;
    QSignalBlocker blockWidth(mCustomWidth), blockHeight(mCustomHeight);
    mCustomWidth->setValue(Millimetres(rect.right - rect.left));
    mCustomHeight->setValue(Millimetres(rect.bottom - rect.top));
    // The new paper changes what clashes, and the previously chosen paper may now need greying.
    GreyPapers();
    mPreview->scheduleUpdate();
}

void PrintDialogWindow::CustomSizeEdited() {
    if (mFilling || !mHost.IsOpen() || !IsCustomChosen())
        return;
    // Millimetres become points: 100 mm is 283.46 points.
    const double width = mCustomWidth->value() * kPointsPerMillimetre;
    const double height = mCustomHeight->value() * kPointsPerMillimetre;
    const auto& paper = mHost.CurrentPageFormat()->GetPaper();
    const auto& rect = paper.unadjustedPaperRect;
    // Leaving a field unchanged is no new paper for the panels.
    if (paper.customPaper && std::abs(rect.right - rect.left - width) < 0.01 &&
        std::abs(rect.bottom - rect.top - height) < 0.01)
        return;
    std::string error;
    if (!mHost.ChooseCustomPaper(kCustomPaperName, width, height, &error))
        ShowError(Q(error));
    // The preview is scheduled even when the host rejected the size.
    mPreview->scheduleUpdate();
}

void PrintDialogWindow::OrientationChosen(int index) {
    if (mFilling || index < 0 || !mHost.IsOpen())
        return;
    std::string error;
    // The item data is 1 to 4, the orientation codes given in MakeGeneralTab.
    if (!mHost.ChooseOrientation(mOrientation->itemData(index).toInt(), &error))
        ShowError(Q(error));
    mPreview->scheduleUpdate();
}

void PrintDialogWindow::CopiesChosen(int copies) {
    if (mFilling || !mHost.IsOpen())
        return;
    // Return in the field confirms the number again: no news for the panels.
    if (auto now = mHost.Settings()->GetNumber(PrintDialogHost::kCopiesKey); now && *now == copies)
        return;
    std::string error;
    if (!mHost.ChooseCopies(copies, &error))
        ShowError(Q(error));
}

void PrintDialogWindow::TabChanged(int index) {
    if (!mHost.IsOpen())
        return;
    // A panel left behind may have changed the job.
    mPreview->scheduleUpdate();
    if (mHost.QueueOptions()) {
        // No panels: the general tab and the queue's options, each showing
        // what the other's choices exclude.
        if (auto* options = qobject_cast<QueueOptionsView*>(mTabs->widget(index)))
            options->GreyChoices();
        else
            GreyPapers();
        return;
    }
    // Tab index minus one is the panel index, so the General tab gives -1.
    const int panel = index - 1;
    // Moving from tab 1 to tab 2 hides panel 0 and then shows panel 1; returning to General only
    // hides.
    if (mFrontPanel >= 0 && mFrontPanel != panel) {
        std::string error;
        if (!mHost.HidePanel(static_cast<size_t>(mFrontPanel), &error)) {
            // The panel keeps the front (an editor of its own is still open).
            QSignalBlocker block(mTabs);
            // mFrontPanel is left unchanged, so the host and the tabs still agree on the front
            // panel.
            mTabs->setCurrentIndex(mFrontPanel + 1);
            return;
        }
    }
    mFrontPanel = panel;
    if (panel < 0)
        GreyPapers(); // the panel's settings may have changed what clashes
    if (panel >= 0) {
        std::string error;
        if (!mHost.ShowPanel(static_cast<size_t>(panel), &error))
            ShowError(Q(error));
    }
}

// Once an outcome is recorded, or with no queue open, Print does nothing.
void PrintDialogWindow::accept() {
    if (mOutcome != Outcome::Open || !mHost.IsOpen())
        return;
    // Sends any custom size still in the fields; unchanged sizes are skipped by CustomSizeEdited.
    if (IsCustomChosen())
        CustomSizeEdited();
    // Each check that fails returns and leaves the dialog open for the user to correct.
    if (mSomePages->isChecked() && !ApplyPageRanges())
        return;
    if (!ConfirmConflicts())
        return;
    QString document = mDocument;
    if (document.isEmpty()) {
        document = QFileDialog::getOpenFileName(this, tr("Choose the document to print"));
        // Cancelling the file dialog leaves the print dialog open.
        if (document.isEmpty())
            return;
    }
    std::string error;
    int job = 0;
    // On success the dialog closes: the panels take their views with them.
    if (!mHost.Print(document.toStdString(), &job, &error)) {
        ShowError(Q(error));
        return;
    }
    // The job number and outcome are recorded only after the host accepted the job.
    mJobId = job;
    mOutcome = Outcome::Printed;
    RemovePanelTabs();
    QDialog::accept();
}

void PrintDialogWindow::reject() {
    // After printing or failing, closing only ends the modal loop without telling the host again.
    if (mOutcome != Outcome::Open) {
        QDialog::reject();
        return;
    }
    if (mHost.IsOpen())
        mHost.Cancel(nullptr);
    RemovePanelTabs();
    mOutcome = Outcome::Canceled;
    QDialog::reject();
}

void PrintDialogWindow::fail(const QString& why) {
    // The reason is kept for Run, which prints it when the outcome is Failed.
    mLastError = why;
    // Only the first ending records an outcome and cancels the host; the dialog closes in every
    // case.
    if (mOutcome == Outcome::Open) {
        if (mHost.IsOpen())
            mHost.Cancel(nullptr);
        RemovePanelTabs();
        mOutcome = Outcome::Failed;
    }
    QDialog::reject();
}

void PrintDialogWindow::ShowError(const QString& text) {
    // Kept so Run and openQueue can report the most recent error.
    mLastError = text;
    // Window-modal without a nested loop: the dialog's state stays as it is.
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("printDialogError"));
    // The box deletes itself when closed, so repeated errors leave no boxes behind.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void PrintDialogWindow::UpdateTitle() {
    // The title shows only the document's file name, not its folder.
    setWindowTitle(mDocument.isEmpty() ? tr("Print")
                                       : tr("Print \u201c%1\u201d").arg(QFileInfo(mDocument).fileName()));
}
