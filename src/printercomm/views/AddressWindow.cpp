/*
 * A modal window for typing a controller address or picking a printer found on the network. Every
 * edit, row pick, header click and button press is forwarded to BonjourModuleModel, and the
 * widgets are then redrawn from the model's field and table. Open must run first. It starts the
 * model's session, copies the model's address into the field, fills the table and starts a timer.
 * The timer polls discovery and redraws only when the poll reports a change. mReloading marks
 * redraws, so selection signals caused by ReloadTable are not sent back to the model as user
 * picks.
 */
#include "printercomm/views/AddressWindow.h"

#include "printercomm/BundleStrings.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The discovery poll interval in milliseconds, which gives four polls a second.
constexpr int kPollMilliseconds = 250;

} // namespace

AddressWindow::AddressWindow(BonjourModuleModel& model, BundleStringSource* strings,
                             QWidget* parent)
    : QDialog(parent), mModel(model), mStrings(strings) {
    setWindowTitle(Text("ADDRESS_WINDOW_TITLE", "Controller Address"));
    setModal(true);

    auto* prompt = new QLabel(Text("ADDRESS_PROMPT", "IP Address or DNS Name:"), this);
    mIpAddressField = new QLineEdit(this);
    prompt->setBuddy(mIpAddressField);
    // textEdited fires only for user edits, not for setText. The model follows the keystrokes,
    // while the setText calls in Open, the selection handler and Cancel do not echo back into it.
    connect(mIpAddressField, &QLineEdit::textEdited, this,
            [this](const QString& text) { mModel.setIpAddressField(text.toStdString()); });

    auto* listCaption =
        new QLabel(Text("DISCOVERED_PRINTERS", "Printers found on the network:"), this);
    mTable = new QTableWidget(0, 2, this);
    mTable->setHorizontalHeaderLabels(
        {Text("NAME_COLUMN", "Name"), Text("ADDRESS_COLUMN", "Address")});
    mTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTable->setSelectionMode(QAbstractItemView::SingleSelection);
    mTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mTable->verticalHeader()->hide();
    mTable->horizontalHeader()->setStretchLastSection(true);
    mTable->horizontalHeader()->setSectionsClickable(true);
    mTable->setColumnWidth(0, 220);
    // Section 0 maps to the name column and any other section maps to the address column. The
    // redraw afterwards shows whatever order and indicator the model now holds.
    connect(mTable->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        mModel.tableDidClickColumn(section == 0 ? DiscoveredPrinterTable::kNameColumn
                                                : DiscoveredPrinterTable::kAddressColumn);
        ReloadTable();
    });
    connect(mTable, &QTableWidget::itemSelectionChanged, this, [this] {
        // ReloadTable's clearSelection and selectRow emit this signal. Without the guard, every
        // redraw would feed its own selection back to the model.
        if (mReloading)
            return;
        auto rows = mTable->selectionModel()->selectedRows();
        // An empty selection is sent as -1. The line edit is then refreshed from the model, so
        // picking a row shows the address the model now holds.
        mModel.UpOrDownArrowKeySelection(rows.isEmpty() ? -1 : rows.front().row());
        mIpAddressField->setText(QString::fromStdString(mModel.ipAddressField()));
    });

    mStatus = new QLabel(this);
    mProgressIndicator = new QProgressBar(this);
    // A 0..0 range turns the progress bar into a busy indicator with no progress value.
    mProgressIndicator->setRange(0, 0);
    mProgressIndicator->setMaximumWidth(80);
    mProgressIndicator->setTextVisible(false);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(mProgressIndicator);
    statusRow->addWidget(mStatus, 1);

    auto* buttons = new QDialogButtonBox(this);
    mOK = buttons->addButton(Text("OK", "OK"), QDialogButtonBox::AcceptRole);
    // As the default button, OK is triggered by Return in the address field.
    mOK->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(Text("CANCEL", "Cancel"), QDialogButtonBox::RejectRole);
    connect(mOK, &QPushButton::clicked, this, &AddressWindow::OKClicked);
    connect(cancel, &QPushButton::clicked, this, &AddressWindow::clickedCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(mIpAddressField);
    layout->addSpacing(8);
    layout->addWidget(listCaption);
    layout->addWidget(mTable, 1);
    layout->addLayout(statusRow);
    layout->addWidget(buttons);
    resize(460, 340);

    mTimer = new QTimer(this);
    mTimer->setInterval(kPollMilliseconds);
    connect(mTimer, &QTimer::timeout, this, &AddressWindow::PollDiscovery);

    // This is the default alert hook. Hosts and tests can replace showAlert to catch alerts
    // without a message box.
    showAlert = [this](const AddressAlert& alert) { ShowAlert(alert); };
}

// Without a string source, the English fallback is used as given.
QString AddressWindow::Text(const char* key, const char* fallback) const {
    if (!mStrings)
        return QString::fromUtf8(fallback);
    return QString::fromStdString(
        mStrings->LocalizedString(key, BonjourModuleModel::kBidiTable, fallback));
}

void AddressWindow::Open() {
    // The model's session starts before the field and table are read from it, and the timer starts
    // only after the first fill.
    mModel.configureButtonClicked();
    mIpAddressField->setText(QString::fromStdString(mModel.ipAddressField()));
    ReloadTable();
    mTimer->start();
    show();
}

bool AddressWindow::RunModal() {
    Open();
    // Only OKClicked calls accept, so true means the model returned no alert.
    return exec() == QDialog::Accepted;
}

void AddressWindow::PollDiscovery() {
    // An idle poll does not redraw, so it leaves the user's selection alone.
    if (mModel.PollDiscovery())
        ReloadTable();
}

void AddressWindow::ReloadTable() {
    mReloading = true;
    const DiscoveredPrinterTable& table = mModel.Table();
    mTable->clearSelection();
    // The grid is rebuilt in full from the model's table on every reload, with new items for each
    // cell.
    mTable->setRowCount(table.numberOfRows());
    for (int row = 0; row < table.numberOfRows(); ++row)
        for (auto column :
             {DiscoveredPrinterTable::kNameColumn, DiscoveredPrinterTable::kAddressColumn})
            mTable->setItem(
                row, column,
                new QTableWidgetItem(QString::fromStdString(table.objectValue(column, row))));
    // A negative selectedRowIndex means no row is selected.
    if (table.selectedRowIndex() >= 0)
        mTable->selectRow(table.selectedRowIndex());

    QHeaderView* header = mTable->horizontalHeader();
    // The indicator is hidden first and shown only for a column the model marks. If both columns
    // were marked, the address column, handled last, would win.
    header->setSortIndicatorShown(false);
    for (auto column :
         {DiscoveredPrinterTable::kNameColumn, DiscoveredPrinterTable::kAddressColumn}) {
        auto indicator = table.Indicator(column);
        if (indicator == DiscoveredPrinterTable::kNoIndicator)
            continue;
        header->setSortIndicatorShown(true);
        header->setSortIndicator(column, indicator == DiscoveredPrinterTable::kAscendingIndicator
                                             ? Qt::AscendingOrder
                                             : Qt::DescendingOrder);
    }

    bool available = mModel.DiscoveryAvailable();
    // The busy bar shows only while discovery works and nothing has been found yet. For example,
    // one row found hides it.
    mProgressIndicator->setVisible(available && table.numberOfRows() == 0);
    if (!available)
        mStatus->setText(
            Text("DISCOVERY_UNAVAILABLE", "Printer discovery is unavailable; type the address."));
    else if (table.numberOfRows() == 0)
        mStatus->setText(Text("DISCOVERY_SEARCHING", "Looking for printers on the network..."));
    else
        mStatus->setText(Text("DISCOVERY_FOUND", "Select a printer or type its address."));
    mReloading = false;
}

void AddressWindow::ShowAlert(const AddressAlert& alert) {
    // The message, the informative text and the button label are each resolved by key with their
    // own default. exec blocks until the window-modal box is dismissed.
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    Text(alert.messageKey.c_str(), alert.messageDefault.c_str()),
                    QMessageBox::NoButton, this);
    box.setInformativeText(Text(alert.informativeKey.c_str(), alert.informativeDefault.c_str()));
    box.addButton(Text(alert.buttonKey.c_str(), alert.buttonDefault.c_str()),
                  QMessageBox::AcceptRole);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
}

void AddressWindow::OKClicked() {
    // The field is copied again because setText from a row pick does not fire textEdited. This
    // ensures the model checks the text actually shown.
    mModel.setIpAddressField(mIpAddressField->text().toStdString());
    // A returned alert keeps the window open and puts focus back in the field for correction.
    if (auto alert = mModel.OKClicked()) {
        if (showAlert)
            showAlert(*alert);
        mIpAddressField->setFocus();
        return;
    }
    // The timer stops before accept, so no poll redraws a closing window.
    mTimer->stop();
    QDialog::accept();
}

void AddressWindow::clickedCancel() {
    mModel.clickedCancel();
    mTimer->stop();
    // The field is refreshed with whatever the model holds after its cancel.
    mIpAddressField->setText(QString::fromStdString(mModel.ipAddressField()));
    QDialog::reject();
}

void AddressWindow::reject() {
    // Escape and the close box end the window as Cancel does.
    if (mModel.bonjourWindowSessionRunning()) {
        // clickedCancel ends with QDialog::reject, not this override, so there is no recursion.
        // Outside a model session, a plain reject is used.
        clickedCancel();
        return;
    }
    QDialog::reject();
}
