/*
 * Edits a bounded list of watermarks and marks at most one of them for the job. Two parallel
 * vectors hold each watermark's key text and its parsed form; the list rows, the form and the
 * "use" box all read and write these vectors through the current row. Show copies a watermark into
 * the form under mLoading, so the change signals it causes neither run Edited nor reset the job
 * choice. Edited copies the form back and retitles the rows. Watermarks and SelectedForJob give
 * the result back in the received order, with added watermarks last.
 */
#include "WatermarksView.h"

#include "WatermarkTitles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include "WideText.h"

namespace {

QSpinBox* Spin(QWidget* parent, int low, int high, const QString& suffix = {}) {
    auto* spin = new QSpinBox(parent);
    spin->setRange(low, high);
    spin->setSuffix(suffix);
    return spin;
}

} // namespace

WatermarksView::WatermarksView(const std::vector<KeyValue>& watermarks, int selected,
                               QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("watermarks"));
    for (const KeyValue& entry : watermarks) {
        // Entries past kMaxWatermarks (20) are dropped, which keeps mIndexes and mWatermarks the
        // same length.
        if (static_cast<int>(mWatermarks.size()) == kMaxWatermarks)
            break;
        mIndexes.push_back(entry.key);
        mWatermarks.push_back(WatermarkText::Parse(UTF8FromWide(entry.value)));
    }
    // An out-of-range choice becomes none: selected 5 with three watermarks gives -1.
    mSelected = selected >= 0 && selected < static_cast<int>(mWatermarks.size()) ? selected : -1;

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    mList = new QListWidget(this);
    mList->setObjectName(QStringLiteral("watermarkList"));
    for (const std::string& title : WatermarkTitles(mWatermarks))
        mList->addItem(QString::fromStdString(title));
    mAdd = new QPushButton(tr("New Watermark"), this);
    left->addWidget(mList, 1);
    left->addWidget(mAdd);
    layout->addLayout(left, 1);

    auto* form = new QFormLayout;
    mText = new QLineEdit(this);
    mText->setMaxLength(255);
    mFont = new QComboBox(this);
    // Editable, so any font name can be typed, not only the six listed.
    mFont->setEditable(true);
    mFont->addItems({"Helvetica", "Helvetica-Bold", "Times-Roman", "Times-Bold", "Courier",
                     "Courier-Bold"});
    mSize = Spin(this, 6, 300, tr(" pt"));
    mAngle = Spin(this, -360, 360, tr("°"));
    mRed = Spin(this, 0, 255);
    mGreen = Spin(this, 0, 255);
    mBlue = Spin(this, 0, 255);
    mSwatch = new QLabel(this);
    mSwatch->setFixedSize(24, 24);
    auto* colour = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(mRed), static_cast<QWidget*>(mGreen),
                       static_cast<QWidget*>(mBlue), static_cast<QWidget*>(mSwatch)})
        colour->addWidget(w);
    mHorizontal = Spin(this, -1000, 1000, tr(" pt"));
    mVertical = Spin(this, -1000, 1000, tr(" pt"));
    mFirstPage = new QCheckBox(tr("First page only"), this);
    mUse = new QCheckBox(tr("Print this watermark on the job"), this);
    mUse->setObjectName(QStringLiteral("useWatermark"));
    form->addRow(tr("Text:"), mText);
    form->addRow(tr("Font:"), mFont);
    form->addRow(tr("Size:"), mSize);
    form->addRow(tr("Angle:"), mAngle);
    form->addRow(tr("Colour (R, G, B):"), colour);
    form->addRow(tr("Horizontal offset:"), mHorizontal);
    form->addRow(tr("Vertical offset:"), mVertical);
    form->addRow(QString(), mFirstPage);
    form->addRow(QString(), mUse);
    layout->addLayout(form, 2);

    connect(mList, &QListWidget::currentRowChanged, this, [this](int row) { Show(row); });
    connect(mAdd, &QPushButton::clicked, this, [this] { Add(); });
    connect(mText, &QLineEdit::textEdited, this, [this] { Edited(); });
    connect(mFont, &QComboBox::currentTextChanged, this, [this] { Edited(); });
    for (QSpinBox* spin : {mSize, mAngle, mRed, mGreen, mBlue, mHorizontal, mVertical})
        connect(spin, &QSpinBox::valueChanged, this, [this] { Edited(); });
    connect(mFirstPage, &QCheckBox::toggled, this, [this] { Edited(); });
    // Only one watermark can be the job's: checking the box takes the current row, and unchecking
    // clears the choice.
    connect(mUse, &QCheckBox::toggled, this, [this](bool on) {
        if (!mLoading)
            mSelected = on ? mList->currentRow() : -1;
    });
    mAdd->setEnabled(static_cast<int>(mWatermarks.size()) < kMaxWatermarks);
    // Starts on the job's watermark, else the first, else no row; Show is called again in case the
    // row did not change and no signal was sent, as with an empty list.
    mList->setCurrentRow(mSelected >= 0 ? mSelected : (mWatermarks.empty() ? -1 : 0));
    Show(mList->currentRow());
}

void WatermarksView::Show(int row) {
    mLoading = true;
    // With no row shown, every editor is disabled and keeps its old value.
    const bool valid = row >= 0 && row < static_cast<int>(mWatermarks.size());
    for (QWidget* w : std::initializer_list<QWidget*>{mText, mFont, mSize, mAngle, mRed, mGreen,
                                                      mBlue, mHorizontal, mVertical, mFirstPage, mUse})
        w->setEnabled(valid);
    if (valid) {
        const WatermarkText& w = mWatermarks[static_cast<std::size_t>(row)];
        mText->setText(QString::fromStdString(w.Text()));
        mFont->setCurrentText(QString::fromStdString(w.FontName()));
        mSize->setValue(w.FontSize());
        // Shown in whole degrees: 455 tenths show as 45, and any later edit stores 450.
        mAngle->setValue(w.AngleTenths() / 10);
        mRed->setValue(w.Red());
        mGreen->setValue(w.Green());
        mBlue->setValue(w.Blue());
        mHorizontal->setValue(w.HorizontalOffset());
        mVertical->setValue(w.VerticalOffset());
        mFirstPage->setChecked(w.FirstPageOnly());
        // This runs under mLoading, so the toggle it causes does not change mSelected.
        mUse->setChecked(row == mSelected);
    }
    mLoading = false;
    UpdateSwatch();
}

void WatermarksView::Edited() {
    const int row = mList->currentRow();
    // Changes caused by Show, and changes made with no watermark shown, are ignored.
    if (mLoading || row < 0 || row >= static_cast<int>(mWatermarks.size()))
        return;
    WatermarkText& w = mWatermarks[static_cast<std::size_t>(row)];
    w.SetText(mText->text().toStdString());
    w.SetFontName(mFont->currentText().toStdString());
    w.SetFontSize(mSize->value());
    w.SetAngleTenths(mAngle->value() * 10);
    w.SetColour(mRed->value(), mGreen->value(), mBlue->value());
    w.SetOffsets(mHorizontal->value(), mVertical->value());
    w.SetFirstPageOnly(mFirstPage->isChecked());
    RetitleRows();
    UpdateSwatch();
}

void WatermarksView::Add() {
    if (static_cast<int>(mWatermarks.size()) >= kMaxWatermarks)
        return;
    // A key no watermark has yet.
    int next = 0;
    // The new key is one past the highest numeric key: keys "0", "4" and "2" give "5", no keys
    // give "0", and a key that is not a number counts as 0.
    for (const std::wstring& index : mIndexes)
        next = std::max(next, std::atoi(UTF8FromWide(index).c_str()) + 1);
    mIndexes.push_back(WideFromUTF8(std::to_string(next)));
    WatermarkText watermark;
    watermark.SetText(tr("New Watermark").toStdString());
    mWatermarks.push_back(watermark);
    // An empty row is added first and RetitleRows gives it its title; selecting it then fills the
    // form through currentRowChanged.
    mList->addItem(QString());
    RetitleRows();
    mList->setCurrentRow(mList->count() - 1);
    mAdd->setEnabled(static_cast<int>(mWatermarks.size()) < kMaxWatermarks);
    // The focus and the selection let the user type over the default text at once.
    mText->setFocus();
    mText->selectAll();
}

void WatermarksView::RetitleRows() {
    const std::vector<std::string> titles = WatermarkTitles(mWatermarks);
    // Stops at the shorter of the row count and the title count.
    for (int row = 0; row < mList->count() && row < static_cast<int>(titles.size()); ++row)
        mList->item(row)->setText(QString::fromStdString(titles[static_cast<std::size_t>(row)]));
}

void WatermarksView::UpdateSwatch() {
    mSwatch->setStyleSheet(QStringLiteral("background: rgb(%1,%2,%3); border: 1px solid gray;")
                               .arg(mRed->value())
                               .arg(mGreen->value())
                               .arg(mBlue->value()));
}

std::vector<KeyValue> WatermarksView::Watermarks() const {
    std::vector<KeyValue> list;
    // Keys and serialized texts are paired by position, which the parallel vectors keep in step.
    for (std::size_t i = 0; i < mWatermarks.size(); ++i)
        list.push_back({mIndexes[i], WideFromUTF8(mWatermarks[i].Serialize())});
    return list;
}

int WatermarksView::SelectedForJob() const { return mSelected; }

bool WatermarksView::FirstPageOnlyForJob() const {
    // Reads the stored flag, which Edited keeps in step with the check box.
    return mSelected >= 0 && mWatermarks[static_cast<std::size_t>(mSelected)].FirstPageOnly();
}
