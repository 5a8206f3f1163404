/*
 * A Qt window for the quick-access editor, with a tree for the outline, a list for the chosen
 * rows, and buttons. Each widget event is forwarded to TableViewControllerDB and then redrawn from
 * it. The constructor reads the panel tree through awakeFromNib and builds the tree widget once.
 * Reload redraws the list, both selections and the button states after every selection change or
 * action. mReloading marks those redraws, so the selection signals they cause are not forwarded as
 * user picks. Open snapshots the list, and OK, Cancel, Escape and the close box end through the
 * controller.
 */
#include "quickaccess/views/QuickAccessDialog.h"

#include "panel/PDEBundleStrings.h"
#include "panel/UI_Panel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Where an outline row sits in the controller's outline.
constexpr int kGroupRole = Qt::UserRole;
// Each tree item stores its group and option index under these roles, with -1 for a group row. The
// selection handler reads them back into OutlineItem.
constexpr int kOptionRole = Qt::UserRole + 1;

} // namespace

QuickAccessDialog::QuickAccessDialog(UI_Panel* panel, BundleStringSource* strings, QWidget* parent)
    : QDialog(parent), mOwnStrings(strings ? nullptr : std::make_unique<PDEBundleStrings>()),
      mStrings(strings ? strings : mOwnStrings.get()), mController(panel) {
    setWindowTitle(Text("QUICK_ACCESS_TITLE", "Customize Quick Access"));
    setModal(true);

    mOutline = new QTreeWidget(this);
    mOutline->setHeaderLabels({Text("AVAILABLE_OPTIONS", "Available Options")});
    mOutline->setSelectionMode(QAbstractItemView::ExtendedSelection);
    mChosen = new QListWidget(this);
    mChosen->setSelectionMode(QAbstractItemView::ExtendedSelection);

    mAdd = new QPushButton(Text("ADD_BUTTON", "Add >>"), this);
    mRemove = new QPushButton(Text("REMOVE_BUTTON", "<< Remove"), this);
    mMoveUp = new QPushButton(Text("MOVE_UP_BUTTON", "Move Up"), this);
    mMoveDown = new QPushButton(Text("MOVE_DOWN_BUTTON", "Move Down"), this);
    mDefaults = new QPushButton(Text("DEFAULTS_BUTTON", "Defaults"), this);
    mOK = new QPushButton(Text("OK", "OK"), this);
    mCancel = new QPushButton(Text("CANCEL", "Cancel"), this);
    mOK->setDefault(true);

    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(mAdd);
    middle->addWidget(mRemove);
    middle->addSpacing(12);
    middle->addWidget(mMoveUp);
    middle->addWidget(mMoveDown);
    middle->addStretch(1);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(Text("QUICK_ACCESS_LIST", "Quick Access"), this));
    right->addWidget(mChosen, 1);

    auto* lists = new QHBoxLayout;
    lists->addWidget(mOutline, 1);
    lists->addLayout(middle);
    lists->addLayout(right, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(mDefaults);
    bottom->addStretch(1);
    bottom->addWidget(mCancel);
    bottom->addWidget(mOK);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);
    resize(620, 420);

    connect(mOutline, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Reload clears the other view's selection when the controller has dropped it.
        if (mReloading)
            return;
        std::vector<OutlineItem> rows;
        for (QTreeWidgetItem* item : mOutline->selectedItems())
            rows.push_back({item->data(0, kGroupRole).toInt(), item->data(0, kOptionRole).toInt()});
        mController.availableShortcutsDBSelected(rows);
        Reload();
    });
    connect(mChosen, &QListWidget::itemSelectionChanged, this, [this] {
        if (mReloading)
            return;
        std::vector<int> rows;
        for (QListWidgetItem* item : mChosen->selectedItems())
            rows.push_back(mChosen->row(item));
        mController.itemSelectedInShortcuts(rows);
        Reload();
    });
    connect(mAdd, &QPushButton::clicked, this, [this] {
        mController.dobuttonAddClicked();
        AfterAction();
    });
    connect(mRemove, &QPushButton::clicked, this, [this] {
        mController.dobuttonRemoveClicked();
        AfterAction();
    });
    connect(mMoveUp, &QPushButton::clicked, this, [this] {
        mController.dobuttonMoveUpClicked();
        AfterAction();
    });
    connect(mMoveDown, &QPushButton::clicked, this, [this] {
        mController.dobuttonMoveDownClicked();
        AfterAction();
    });
    connect(mDefaults, &QPushButton::clicked, this, [this] {
        mController.dobuttonDefaultsClicked();
        AfterAction();
    });
    connect(mOK, &QPushButton::clicked, this, &QuickAccessDialog::doButtonOKClicked);
    connect(mCancel, &QPushButton::clicked, this, &QuickAccessDialog::doButtonCancelClicked);

    // This is the default notice hook. Tests can replace showNotice to capture the text.
    showNotice = [this](const QString& text) {
        QMessageBox::information(this, windowTitle(), text);
    };

    // The controller must read the tree before FillOutline reads Available().
    mController.awakeFromNib();
    FillOutline();
    Reload();
}

QuickAccessDialog::~QuickAccessDialog() = default;

QString QuickAccessDialog::Text(const char* key, const char* fallback) const {
    // mStrings is never null here. An empty table name is passed.
    return QString::fromStdString(mStrings->LocalizedString(key, "", fallback));
}

void QuickAccessDialog::FillOutline() {
    mReloading = true;
    mOutline->clear();
    const CustomizeQuickAccessDialogController& outline = mController.Available();
    for (int g = 0; g < outline.numberOfChildrenOfItem(nullptr); ++g) {
        OutlineItem group = outline.child(g, nullptr);
        auto* groupItem = new QTreeWidgetItem(mOutline);
        groupItem->setText(0, QString::fromStdString(outline.objectValue(group)));
        groupItem->setData(0, kGroupRole, group.group);
        groupItem->setData(0, kOptionRole, -1);
        // A single-option group gets no child items, so its row alone stands for the option.
        for (int o = 0; o < outline.numberOfChildrenOfItem(&group); ++o) {
            OutlineItem option = outline.child(o, &group);
            auto* optionItem = new QTreeWidgetItem(groupItem);
            optionItem->setText(0, QString::fromStdString(outline.objectValue(option)));
            optionItem->setData(0, kGroupRole, option.group);
            optionItem->setData(0, kOptionRole, option.option);
        }
    }
    mReloading = false;
}

void QuickAccessDialog::Reload() {
    mReloading = true;
    mChosen->clear();
    for (int row = 0; row < mController.numberOfRowsInTableView(); ++row)
        mChosen->addItem(QString::fromStdString(mController.objectValue(row)));
    // clear drops the selection, so the controller's chosen rows are selected again.
    for (int row : mController.SelectedRows())
        if (QListWidgetItem* item = mChosen->item(row))
            item->setSelected(true);
    // The outline keeps its selection unless the controller emptied it, for example after a pick
    // in the chosen list.
    if (mController.SelectedOutlineRows().empty())
        mOutline->clearSelection();

    // Enablement follows resetButtonState. For example, Add stays disabled when every selected
    // keyword is already chosen.
    auto states = mController.resetButtonState();
    mAdd->setEnabled(states.add);
    mRemove->setEnabled(states.remove);
    mMoveUp->setEnabled(states.moveUp);
    mMoveDown->setEnabled(states.moveDown);
    mReloading = false;
}

void QuickAccessDialog::AfterAction() {
    Reload();
    // The notice appears after the redraw. The key is looked up with the English text as fallback.
    if (!mController.NoticeKey().empty() && showNotice)
        showNotice(Text(mController.NoticeKey().c_str(), TableViewControllerDB::kFullListText));
}

void QuickAccessDialog::Open() {
    // The controller's snapshot is taken before the first redraw of this session.
    mController.onCustomizeButtonClick();
    Reload();
    show();
}

bool QuickAccessDialog::RunModal() {
    Open();
    return exec() == QDialog::Accepted;
}

void QuickAccessDialog::doButtonOKClicked() {
    mController.doButtonOKClicked();
    Reload();
    // The outline is collapsed, so the next open starts folded.
    mOutline->collapseAll();
    QDialog::accept();
}

void QuickAccessDialog::doButtonCancelClicked() {
    mController.doButtonCancelClicked();
    Reload();
    mOutline->collapseAll();
    QDialog::reject();
}

void QuickAccessDialog::reject() {
    // Escape and the close box cancel.
    if (mController.validWindowSessionRunning()) {
        // doButtonCancelClicked calls QDialog::reject directly, so there is no recursion into this
        // override.
        doButtonCancelClicked();
        return;
    }
    QDialog::reject();
}
