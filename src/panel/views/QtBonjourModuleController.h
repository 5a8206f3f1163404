// QtBonjourModuleController: the panel's address area as a widget (the
// two-way check box, the address field, the printer name, their captions and
// the configure button), and the address window it opens. It registers with
// the panel model, which drives it through BonjourModuleController; the
// rules are BonjourModuleModel's, the store is the panel's data record.
#pragma once

#include "panel/AddressController.h"
#include "panel/PDEDataAddressStore.h"
#include "printercomm/BonjourModuleModel.h"

#include <QWidget>

#include <functional>
#include <memory>

class AddressWindow;
class BundleStringSource;
class PDEData;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UI_Panel;
namespace platform::discovery {
class ServiceBrowser;
}

class QtBonjourModuleController : public QWidget, public BonjourModuleController {
    Q_OBJECT
public:
    // `panel` (may be null) gets this controller registered. Without a
    // browser the platform's own discovery is used; without strings, the
    // plug-in bundle's tables.
    QtBonjourModuleController(PDEData* data, UI_Panel* panel,
                              platform::discovery::ServiceBrowser* browser = nullptr,
                              BundleStringSource* strings = nullptr, QWidget* parent = nullptr);
    ~QtBonjourModuleController() override;

    // BonjourModuleController.
    void setprinterIPField(std::string_view address) override;
    std::string printerIPField() const override;
    void setBIDIStatusON(bool on) override;
    bool BIDIStatusON() const override;
    void greyoutConfigureButton(bool enabled) override;
    void greyoutBIDICheckbox(bool enabled) override;
    void setIPAddress() override;
    bool bonjourWindowSessionRunning() const override;
    void clickedCancel() override;

    // The name shown beside the address (cut to the field's room).
    void setPrinterName(std::string_view name);

    // Opens the address window modally.
    void configureButtonClicked();
    // Hosts without a modal loop (tests) get the window shown instead; it
    // ends through its own OK and Cancel.
    bool runWindowModally = true;

    BonjourModuleModel& Model() { return mModel; }
    AddressWindow* Window();
    QCheckBox* BIDICheckBox() const { return mBIDICheckBox; }
    QLineEdit* printerIPFieldWidget() const { return mPrinterIPField; }
    QLineEdit* printerNameField() const { return mPrinterNameField; }
    QPushButton* configureButton() const { return mConfigureButton; }

private:
    // Shows the model's state: texts, colours, editability, enabled states.
    void Refresh();
    QString Text(const char* key, const char* fallback) const;

    std::unique_ptr<platform::discovery::ServiceBrowser> mOwnBrowser;
    std::unique_ptr<BundleStringSource> mOwnStrings;
    BundleStringSource* mStrings;
    PDEDataAddressStore mStore;
    BonjourModuleModel mModel;
    AddressWindow* mWindow = nullptr;

    QCheckBox* mBIDICheckBox;
    QLabel* mStaticPrinterIPText;
    QLabel* mStaticPrinterNameText;
    QLineEdit* mPrinterIPField;
    QLineEdit* mPrinterNameField;
    QPushButton* mConfigureButton;
};
