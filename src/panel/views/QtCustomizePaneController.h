// QtCustomizePaneController: the controls view of the basic panel in Qt. It
// draws the quick-access entries that ShortcutPane describes into a scroll
// area (pop-ups, job-note fields, check boxes, labels and icons), turns the
// user's actions into control values through it, and greys what the
// constraints exclude after every draw and every action.
#pragma once

#include "panel/ControlsView.h"
#include "panel/ShortcutPane.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class JobNoteField;
class QAbstractButton;
class QLabel;
#include <QScrollArea>

#include "panel/views/VextaPanelView.h"
class QWidget;
class UI_CheckBoxControl;
class UI_Panel;
class UI_PopupControl;
class VextaPanelView;

class QtCustomizePaneController : public CustomizePaneController {
public:
    QtCustomizePaneController();
    ~QtCustomizePaneController() override;

    // Wires the controller to its model and reads the icon table of the
    // bundle set by PDEBundle::InitBundle (the work of awakeFromNib).
    void awakeFromNib(UI_Panel* panel);
    // Where the controller finds its model when it was made before the model
    // (the plug-in's panel makes the view first), and the host's custom paper
    // name while the paper is one the PPD lacks. Asked at every drawing.
    void SetModelSource(std::function<UI_Panel*()> model,
                        std::function<std::optional<std::string>()> customPaper);
    // The buttons enablePanelButtons acts on (any may be null).
    void SetPanelButtons(QAbstractButton* fullProperties, QAbstractButton* customize,
                         QAbstractButton* defaults);
    // The top view holding the controls; detached when the controller goes.
    void SetTopView(VextaPanelView* view);

    void drawControlsInTree() override;
    void greyoutShortcutControls(bool grey) override;
    void enablePanelButtons(bool enabled) override;
    bool runAlert(const PanelAlert& alert) override;
    // Waits off the window's thread behind a ReplyWaitDialog.
    WaitResult RunReplyWait(const std::function<WaitResult(WaitCancellation&)>& wait) override;

    // The scroll view of the drawn controls (owned here until a parent takes it).
    QScrollArea* customizePane() const { return mScroll; }
    ShortcutPane& Pane() { return mPane; }
    int numberOfShortcutControlsDrawn() const { return mDrawn; }

    // The control drawn for entry `tag` (null when none of that kind).
    UI_PopupControl* Popup(int tag) const;
    UI_CheckBoxControl* CheckBox(int tag) const;
    JobNoteField* TextField(int tag) const;
    QLabel* Label(int tag) const;
    QLabel* IconView(int tag) const;

    // The action of pop-ups and check boxes, and the text field's end of editing.
    void catchActionsHere(int tag);
    // A job-note field's text changed while typing.
    void controlTextDidChange(int tag);

private:
    struct Drawn {
        QPointer<QLabel> label;
        QPointer<QLabel> icon;
        QPointer<UI_PopupControl> popup;
        QPointer<UI_CheckBoxControl> checkBox;
        QPointer<JobNoteField> field;
    };
    // What a drawn entry's controls are made of; an entry of the same shape
    // is updated in place.
    struct Shape {
        CNTL_TYPE type = CNTL_NONE;
        std::string keyword;
        std::vector<std::u16string> items;
        bool secure = false;
        bool alwaysDisabled = false;
    };
    bool SameShape(const std::vector<ShortcutPane::Entry>& entries) const;
    void Update(const ShortcutPane::Entry& entry);
    void Finish(std::size_t drawn);
    QWidget* DrawEntry(const ShortcutPane::Entry& entry, QWidget* parent, Drawn& drawn);
    void ShowIcon(int tag);
    static QString RowLabel(const ShortcutPane::Entry& entry);
    // Alt keys for the drawn labels and check boxes, clear of the top view's.
    void MarkAltKeys();
    // Greying of every drawn pop-up and check box from the pane's states.
    void ApplyConstraints();
    QString Localized(const std::string& key, const std::string& table,
                      const std::string& fallback) const;

    ShortcutPane mPane;
    std::function<UI_Panel*()> mModelSource;
    std::function<std::optional<std::string>()> mCustomPaperSource;
    QPointer<QScrollArea> mScroll;
    std::vector<Drawn> mControls;
    std::vector<Shape> mShapes;
    QPointer<QAbstractButton> mButtons[3];
    QPointer<VextaPanelView> mTopView;
    int mDrawn = 0;
    bool calledFromdrawControlsInTreeMethod = false;
    bool isScrollerPointRetainNeeded = true;
    bool mGreyed = false;
    bool mUpdating = false; // widgets being set by the controller, not the user
};
