/*
 * Builds the panel's address area as a grid of widgets and keeps them in step with a
 * BonjourModuleModel over a PDEDataAddressStore on the panel's data record. User input goes to the
 * model first: check-box clicks, finished address edits and the configure button. Refresh then
 * copies the model's state back to every widget, and the BonjourModuleController calls the panel
 * makes do the same. The browser and the string source are owned here only when the caller passes
 * none. The address window is created on first use and works on the same model.
 */
#include "panel/views/QtBonjourModuleController.h"

#include "panel/PDEBundleStrings.h"
#include "panel/UI_Panel.h"
#include "platform/discovery/ServiceDiscovery.h"
#include "printercomm/views/AddressWindow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>

namespace {

// Sets one palette role to grey or black. This greys a widget in looks only, without disabling it.
void Colour(QWidget* widget, QPalette::ColorRole role, bool grey) {
    QPalette palette = widget->palette();
    palette.setColor(role, grey ? QColor(Qt::gray) : QColor(Qt::black));
    widget->setPalette(palette);
}

// Return ends the editing of the address; it does not press the dialog's
// default button (which would print).
class AddressField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // The base class handles the key first, so editingFinished still fires. Accepting Return and
    // Enter afterwards keeps the key from reaching the dialog.
    void keyPressEvent(QKeyEvent* event) override {
        QLineEdit::keyPressEvent(event);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            event->accept();
    }
};

} // namespace

// Members initialise in declaration order, and mOwnBrowser and mOwnStrings come before mStrings
// and mModel, so the owned fallbacks exist by the time those two take their pointers.
QtBonjourModuleController::QtBonjourModuleController(PDEData* data, UI_Panel* panel,
                                                     platform::discovery::ServiceBrowser* browser,
                                                     BundleStringSource* strings, QWidget* parent)
    : QWidget(parent),
      mOwnBrowser(browser ? nullptr : platform::discovery::MakeAvahiServiceBrowser()),
      mOwnStrings(strings ? nullptr : std::make_unique<PDEBundleStrings>()),
      mStrings(strings ? strings : mOwnStrings.get()), mStore(data),
      mModel(&mStore, browser ? browser : mOwnBrowser.get()) {
    mBIDICheckBox = new QCheckBox(Text("BIDI_CHECKBOX", "Two-Way Communication"), this);
    mStaticPrinterIPText = new QLabel(Text("PRINTER_IP_CAPTION", "IP Address or DNS Name:"), this);
    mStaticPrinterNameText = new QLabel(Text("PRINTER_NAME_CAPTION", "Printer Name:"), this);
    mPrinterIPField = new AddressField(this);
    mPrinterIPField->setObjectName(QStringLiteral("printerIPField"));
    mPrinterNameField = new QLineEdit(this);
    mPrinterNameField->setReadOnly(true);
    mPrinterNameField->setFocusPolicy(Qt::NoFocus);
    mStaticPrinterIPText->setBuddy(mPrinterIPField);
    mConfigureButton = new QPushButton(Text("CONFIGURE_BUTTON", "Configure..."), this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(mBIDICheckBox, 0, 0, 1, 3);
    layout->addWidget(mStaticPrinterIPText, 1, 0);
    layout->addWidget(mPrinterIPField, 1, 1);
    layout->addWidget(mConfigureButton, 1, 2);
    layout->addWidget(mStaticPrinterNameText, 2, 0);
    layout->addWidget(mPrinterNameField, 2, 1, 1, 2);
    layout->setColumnStretch(1, 1);

    // clicked fires only on user clicks, not on the setChecked calls in Refresh. Refresh then
    // shows what the model accepted, which may differ from the click.
    connect(mBIDICheckBox, &QCheckBox::clicked, this, [this](bool on) {
        mModel.BIDICheckBoxClicked(on);
        Refresh();
    });
    connect(mPrinterIPField, &QLineEdit::editingFinished, this, [this] {
        std::string typed = mPrinterIPField->text().toStdString();
        // editingFinished also fires on focus loss with nothing changed; the comparison and the
        // modified flag skip those. Clearing the flag stops a Return followed by a focus change
        // from handling the same edit twice.
        if (typed == mModel.getprinterIPField() || !mPrinterIPField->isModified())
            return;
        mPrinterIPField->setModified(false);
        // The model answers with an alert only for an edit it rejects. Refresh afterwards puts the
        // model's address back into the field.
        if (auto alert = mModel.printerIPFieldEdited(typed)) {
            QMessageBox box(QMessageBox::Warning, QString(),
                            Text(alert->messageKey.c_str(), alert->messageDefault.c_str()),
                            QMessageBox::NoButton, this);
            box.setInformativeText(
                Text(alert->informativeKey.c_str(), alert->informativeDefault.c_str()));
            box.addButton(Text(alert->buttonKey.c_str(), alert->buttonDefault.c_str()),
                          QMessageBox::AcceptRole);
            box.exec();
        }
        Refresh();
    });
    connect(mConfigureButton, &QPushButton::clicked, this,
            &QtBonjourModuleController::configureButtonClicked);

    // Registering lets the panel's model drive this widget through the BonjourModuleController
    // calls.
    if (panel)
        panel->setsBonjourModuleController(this);
    Refresh();
}

QtBonjourModuleController::~QtBonjourModuleController() {
    // The window works on the model, which goes before the widget's children.
    delete mWindow;
}

// Looks the key up in the model's bidi table, with the English text as the fallback.
QString QtBonjourModuleController::Text(const char* key, const char* fallback) const {
    return QString::fromStdString(
        mStrings->LocalizedString(key, BonjourModuleModel::kBidiTable, fallback));
}

void QtBonjourModuleController::Refresh() {
    mBIDICheckBox->setChecked(mModel.isBIDIEnabled());
    mBIDICheckBox->setEnabled(mModel.BIDICheckboxEnabled());
    const QString address = QString::fromStdString(mModel.getprinterIPField());
    // The text is set only when it differs, because setText moves the cursor and clears the
    // modified flag that the edit handler checks.
    if (mPrinterIPField->text() != address)
        mPrinterIPField->setText(address);
    mPrinterNameField->setText(QString::fromStdString(mModel.printerNameField()));
    // A non-editable address is made read-only rather than disabled; greying below is by colour
    // alone.
    mPrinterIPField->setReadOnly(!mModel.AddressEditable());
    bool grey = mModel.FieldsGreyed();
    Colour(mPrinterIPField, QPalette::Text, grey);
    Colour(mPrinterNameField, QPalette::Text, grey);
    Colour(mStaticPrinterIPText, QPalette::WindowText, grey);
    Colour(mStaticPrinterNameText, QPalette::WindowText, grey);
    mConfigureButton->setEnabled(mModel.ConfigureButtonEnabled());
}

void QtBonjourModuleController::setprinterIPField(std::string_view address) {
    mModel.setprinterIPField(address);
    Refresh();
}

std::string QtBonjourModuleController::printerIPField() const {
    return mModel.getprinterIPField();
}

void QtBonjourModuleController::setBIDIStatusON(bool on) {
    mModel.setBIDIStatusON(on);
    Refresh();
}

bool QtBonjourModuleController::BIDIStatusON() const {
    return mModel.isBIDIEnabled();
}

void QtBonjourModuleController::greyoutConfigureButton(bool enabled) {
    mModel.greyoutConfigureButton(enabled);
    Refresh();
}

void QtBonjourModuleController::greyoutBIDICheckbox(bool enabled) {
    mModel.greyoutBIDICheckbox(enabled);
    Refresh();
}

// Refresh is not called here; only an open address window's field is updated.
void QtBonjourModuleController::setIPAddress() {
    mModel.setIPAddress();
    if (mWindow)
        mWindow->ipAddressField()->setText(QString::fromStdString(mModel.ipAddressField()));
}

bool QtBonjourModuleController::bonjourWindowSessionRunning() const {
    return mModel.bonjourWindowSessionRunning();
}

void QtBonjourModuleController::clickedCancel() {
    // Cancel is forwarded to the window only while its session runs.
    if (mWindow && mModel.bonjourWindowSessionRunning())
        mWindow->clickedCancel();
    Refresh();
}

void QtBonjourModuleController::setPrinterName(std::string_view name) {
    mModel.setPrinterNameField(name);
    Refresh();
}

AddressWindow* QtBonjourModuleController::Window() {
    // Created once on the first call and parented to this widget. Each finish refreshes the area,
    // so changes made in the window show.
    if (!mWindow) {
        mWindow = new AddressWindow(mModel, mStrings, this);
        connect(mWindow, &QDialog::finished, this, [this] { Refresh(); });
    }
    return mWindow;
}

void QtBonjourModuleController::configureButtonClicked() {
    // runWindowModally is false for hosts with no modal loop, such as tests.
    if (runWindowModally)
        Window()->RunModal();
    else
        Window()->Open();
    Refresh();
}
