// AddressWindow: the modal window in which the user types the controller's
// IP address or DNS name, or picks a printer found on the network. The
// rules are BonjourModuleModel's; this draws them and forwards the user.
#pragma once

#include "printercomm/BonjourModuleModel.h"

#include <QDialog>

#include <functional>

class BundleStringSource;
class QHeaderView;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

class AddressWindow : public QDialog {
    Q_OBJECT
public:
    // Neither is owned; without strings every text is its English default.
    AddressWindow(BonjourModuleModel& model, BundleStringSource* strings,
                  QWidget* parent = nullptr);

    // Opens the window (the model's configureButtonClicked) and runs it
    // modally; true when an address was kept.
    bool RunModal();
    // The same, shown without a modal loop (for hosts and tests that drive
    // it); the window ends through OK or Cancel all the same.
    void Open();

    // How an alert is shown; by default a warning box modal to this window.
    std::function<void(const AddressAlert&)> showAlert;

    // Reads discovery now, as the window's timer does.
    void PollDiscovery();

    QLineEdit* ipAddressField() const { return mIpAddressField; }
    QTableWidget* bonjourTableView() const { return mTable; }
    QLabel* discoveryStatus() const { return mStatus; }

public slots:
    void OKClicked();
    void clickedCancel();

protected:
    void reject() override;

private:
    void ReloadTable();
    void ShowAlert(const AddressAlert& alert);
    QString Text(const char* key, const char* fallback) const;

    BonjourModuleModel& mModel;
    BundleStringSource* mStrings;
    QLineEdit* mIpAddressField;
    QTableWidget* mTable;
    QLabel* mStatus;
    QProgressBar* mProgressIndicator;
    QPushButton* mOK;
    QTimer* mTimer;
    bool mReloading = false;
};
