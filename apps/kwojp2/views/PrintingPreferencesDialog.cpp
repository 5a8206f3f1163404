/*
 * Builds the preferences dialog from the session and the PPD document, and turns its OK into
 * session settings. The constructor lays out an optional preset row, then the options and
 * watermarks tabs, and with two-way communication the printer tab. Choosing a preset first stores
 * the document's choices into the session list, lets the session change that list, and pushes the
 * result back into the pages. On OK the document's choices are stored first, and then the
 * watermark list and the two watermark job keys are written over them.
 */
#include "PrintingPreferencesDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "JPDocument.h"
#include "JPSession.h"
#include "OptionPagesView.h"
#include "PrinterStatusView.h"
#include "WatermarksView.h"
#include "WideText.h"
#include "panel/ConstraintGreying.h"

namespace {

// The job's watermark is kept 1-based as text: "3" selects the third, and "0" or a missing key
// selects none.
constexpr const wchar_t* kWatermarkKey = L"*KW_WATERMARK";
constexpr const wchar_t* kFirstPageKey = L"*KW_WATERMARK_FIRSTPAGEONLY";

std::vector<KeyValue>::iterator Find(std::vector<KeyValue>& list, const std::wstring& key) {
    return std::find_if(list.begin(), list.end(), [&](const KeyValue& e) { return e.key == key; });
}

// Overwrites the value of the first entry with this key, else appends a new entry; later entries
// with the same key are left as they are.
void Assign(std::vector<KeyValue>& list, const std::wstring& key, const std::wstring& value) {
    auto hit = Find(list, key);
    if (hit != list.end())
        hit->value = value;
    else
        list.push_back({key, value});
}

} // namespace

PrintingPreferencesDialog::PrintingPreferencesDialog(JPSession& session, JPDocument& document,
                                                     const QString& title, QWidget* parent)
    : QDialog(parent), mSession(session), mDocument(document) {
    setObjectName(QStringLiteral("PrintingPreferences"));
    setWindowTitle(title.isEmpty() ? tr("Printing Preferences") : title);
    //: Tool tip of a greyed choice; %1 names the settings that exclude it.
    ConstraintGreying::SetToolTipFormat(
        tr("Not available with %1").replace(QLatin1String("%1"), QLatin1String("%@")).toStdString());
    auto* layout = new QVBoxLayout(this);

    // The preset row exists only with two-way communication and at least one preset, so otherwise
    // mPresets stays null and ChoosePreset returns at once.
    if (mSession.TwoWay() && !mSession.PresetNameList().empty()) {
        auto* row = new QHBoxLayout;
        mPresets = new QComboBox(this);
        mPresets->setObjectName(QStringLiteral("presets"));
        // Item 0 is a prompt, not a preset, so ChoosePreset ignores index 0.
        mPresets->addItem(tr("Choose a server preset..."));
        for (const std::string& name : mSession.PresetNameList())
            mPresets->addItem(QString::fromStdString(name));
        auto* label = new QLabel(tr("&Preset:"), this);
        label->setBuddy(mPresets);
        row->addWidget(label);
        row->addWidget(mPresets, 1);
        layout->addLayout(row);
        connect(mPresets, &QComboBox::activated, this, [this](int index) { ChoosePreset(index); });
    }

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("sections"));
    // The options view is created even without a readable PPD, so ChoosePreset's Reload always has
    // an object; only the tab shows a notice instead.
    mOptions = new OptionPagesView(mDocument, tabs);
    if (mDocument.Document())
        tabs->addTab(mOptions, tr("&Options"));
    else
        tabs->addTab(new QLabel(tr("The printer's options could not be read."), tabs), tr("&Options"));

    int selected = -1;
    auto hit = Find(mSession.Settings(), kWatermarkKey);
    if (hit != mSession.Settings().end())
        selected = std::atoi(UTF8FromWide(hit->value).c_str()) - 1;
    mWatermarks = new WatermarksView(mSession.Watermarks(), selected, tabs);
    tabs->addTab(mWatermarks, tr("&Watermarks"));
    if (mSession.TwoWay()) {
        mStatus = new PrinterStatusView(mSession, tabs);
        tabs->addTab(mStatus, tr("P&rinter"));
    }
    layout->addWidget(tabs, 1);

    mButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(mButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(mButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(mButtons);
    setMinimumSize(640, 480);
    resize(780, 660);
}

void PrintingPreferencesDialog::ChoosePreset(int index) {
    if (index <= 0 || !mPresets)
        return;
    // What the user set so far goes into the list the preset then changes.
    mDocument.StoreSettings(mSession.Settings());
    // When the session refuses the preset, the document and the option pages keep what the user
    // had set.
    if (mSession.ChoosePreset(mPresets->itemText(index).toStdString())) {
        mDocument.ApplySettings(mSession.Settings());
        mOptions->Reload();
    }
}

void PrintingPreferencesDialog::accept() {
    mDocument.StoreSettings(mSession.Settings());
    mSession.Watermarks() = mWatermarks->Watermarks();
    const int selected = mWatermarks->SelectedForJob();
    // The index goes back 1-based, as the constructor reads it: -1 (none) is written as "0" and
    // index 1 as "2".
    Assign(mSession.Settings(), kWatermarkKey, WideFromUTF8(std::to_string(selected + 1)));
    Assign(mSession.Settings(), kFirstPageKey,
           mWatermarks->FirstPageOnlyForJob() ? L"True" : L"False");
    QDialog::accept();
}
