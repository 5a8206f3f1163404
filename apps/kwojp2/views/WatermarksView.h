// WatermarksView: the watermarks of the printer: the list, a new one, and the
// editor of the chosen one (text, font, size, angle, colour, offsets, first
// page only); whether the job prints the chosen one is a job setting.
#pragma once

#include <QWidget>

#include <vector>

#include "ModuleLists.h"
#include "WatermarkText.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

class WatermarksView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWatermarks = 20; // what the exchange block holds

    // `watermarks` as the module received them (index text, serialized text);
    // `selected` the job's watermark (from 0; -1 none).
    WatermarksView(const std::vector<KeyValue>& watermarks, int selected, QWidget* parent = nullptr);

    // The list to return, and the job's watermark (from 0; -1 none).
    std::vector<KeyValue> Watermarks() const;
    int SelectedForJob() const;
    bool FirstPageOnlyForJob() const;

    QListWidget* List() const { return mList; }
    QPushButton* AddButton() const { return mAdd; }
    QLineEdit* TextField() const { return mText; }
    QSpinBox* AngleField() const { return mAngle; }
    QCheckBox* UseForJob() const { return mUse; }

private:
    void Show(int row);
    void Edited();
    void Add();
    // Row titles follow the texts (alike texts are told apart).
    void RetitleRows();
    void UpdateSwatch();

    std::vector<std::wstring> mIndexes;
    std::vector<WatermarkText> mWatermarks;
    int mSelected = -1;
    bool mLoading = false;
    QListWidget* mList = nullptr;
    QPushButton* mAdd = nullptr;
    QLineEdit* mText = nullptr;
    QComboBox* mFont = nullptr;
    QSpinBox* mSize = nullptr;
    QSpinBox* mAngle = nullptr;
    QSpinBox* mRed = nullptr;
    QSpinBox* mGreen = nullptr;
    QSpinBox* mBlue = nullptr;
    QLabel* mSwatch = nullptr;
    QSpinBox* mHorizontal = nullptr;
    QSpinBox* mVertical = nullptr;
    QCheckBox* mFirstPage = nullptr;
    QCheckBox* mUse = nullptr;
};
