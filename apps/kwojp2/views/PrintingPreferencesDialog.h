// PrintingPreferencesDialog: the module's "Printing Preferences" window: the
// PPD's options by page, the watermarks, and with two-way communication the
// controller's presets and status. OK writes what changed into the session's
// job list and watermarks; Cancel leaves them as they came.
#pragma once

#include <QDialog>

class JPDocument;
class JPSession;
class OptionPagesView;
class PrinterStatusView;
class QComboBox;
class QDialogButtonBox;
class WatermarksView;

class PrintingPreferencesDialog : public QDialog {
    Q_OBJECT
public:
    PrintingPreferencesDialog(JPSession& session, JPDocument& document, const QString& title,
                              QWidget* parent = nullptr);

    OptionPagesView* Options() const { return mOptions; }
    WatermarksView* Watermarks() const { return mWatermarks; }
    PrinterStatusView* Status() const { return mStatus; }
    QComboBox* Presets() const { return mPresets; }
    QDialogButtonBox* Buttons() const { return mButtons; }

    void accept() override;

private:
    void ChoosePreset(int index);

    JPSession& mSession;
    JPDocument& mDocument;
    OptionPagesView* mOptions = nullptr;
    WatermarksView* mWatermarks = nullptr;
    PrinterStatusView* mStatus = nullptr;
    QComboBox* mPresets = nullptr;
    QDialogButtonBox* mButtons = nullptr;
};
