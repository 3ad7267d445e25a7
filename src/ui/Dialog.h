#pragma once

#include "res/DialogTemplate.h"

#include <QCoreApplication>
#include <QDialog>
#include <QString>
#include <QTime>

#include <functional>
#include <map>
#include <vector>

// A text of a template table in the user's language (the English itself when no catalogue
// has it).
inline QString TemplateText(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

class CDialog;
class QVBoxLayout;

// How a control follows a dialog that grows past its template size (see
// CDialog::MakeResizable): it keeps its place and size, or moves right or down by what the
// dialog grew, or grows by it. Two columns can share the extra width: the left one grows by
// its first half, and the right one moves by that half and grows by the rest.
enum ResizeAnchor : unsigned
{
    AnchorNone = 0,
    AnchorMoveRight = 1,
    AnchorMoveDown = 2,
    AnchorGrowWidth = 4,
    AnchorGrowHeight = 8,
    AnchorGrow = AnchorGrowWidth | AnchorGrowHeight,
    AnchorGrowWidthLeftHalf = 16,
    AnchorRightHalf = 32,
};

// Which way a data exchange runs: into the controls, or from them into the members.
class CDataExchange
{
public:
    CDataExchange(CDialog& dlg, bool bSaveAndValidate)
        : m_dlg(dlg), m_bSaveAndValidate(bSaveAndValidate)
    {
    }
    CDialog& m_dlg;
    const bool m_bSaveAndValidate; // true: controls -> members
};

// Exchange of a member with the control of that id. The control must exist in the dialog's
// template with a kind that holds that kind of value (a programming error otherwise).
void DDX_Text(CDataExchange& dx, int nId, QString& value);
void DDX_Check(CDataExchange& dx, int nId, qint32& value);
// nId is the first radio button of a group; value is the index of the checked one, -1 none.
void DDX_Radio(CDataExchange& dx, int nId, qint32& value);
// The index of the selected entry of a drop-down list, -1 for none.
void DDX_CBIndex(CDataExchange& dx, int nId, qint32& value);
// A time box's hours and minutes.
void DDX_Time(CDataExchange& dx, int nId, QTime& value);
void DDX_ControlWidget(CDataExchange& dx, int nId, QWidget*& pControl);
template <class T>
void DDX_Control(CDataExchange& dx, int nId, T*& pControl)
{
    QWidget* p = pControl;
    DDX_ControlWidget(dx, nId, p);
    pControl = qobject_cast<T*>(p);
    Q_ASSERT(pControl);
}

// A dialog built from a template. The widgets are made by Create(); each has its id as
// objectName. Buttons and commands route by id to OnCommand: IDOK to OnOK, IDCANCEL to
// OnCancel, other ids to the handlers registered with MapCommand.
class CDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CDialog(int nTemplateId, QWidget* pParent = nullptr);
    ~CDialog() override;

    int GetTemplateId() const { return m_nTemplateId; }

    // Runs the dialog modally through the modal host; returns the id it ended with.
    virtual int DoModal();

    // Builds the widgets (once) and runs OnInitDialog. False when the dialog ended itself
    // during initialisation; its result is then set.
    bool Create();
    bool IsCreated() const { return m_pBody != nullptr; }
    // Ends the dialog with that result (hides it, ends a running exec()).
    void EndDialog(int nResult);
    bool HasEnded() const { return m_bEnded; }

    bool UpdateData(bool bSaveAndValidate = true);

    QWidget* GetDlgItem(int nId) const;
    template <class T>
    T* Item(int nId) const
    {
        return qobject_cast<T*>(GetDlgItem(nId));
    }
    const DialogTemplate& GetTemplate() const { return m_template; }

    // Dispatches a command id as a button click or menu choice would. True when handled.
    virtual bool OnCommand(int nId);

    // Dialog units to pixels with this dialog's font.
    QRect MapDialogRect(int x, int y, int w, int h) const;

protected:
    virtual bool OnInitDialog(); // default: loads the controls from the members
    virtual void DoDataExchange(CDataExchange& dx);
    virtual void OnOK();     // controls -> members, then ends with IDOK
    virtual void OnCancel(); // ends with IDCANCEL
    void MapCommand(int nId, std::function<void()> handler);

    // The area that holds the template's controls; a menu bar goes above it.
    QWidget* Body() const { return m_pBody; }
    void SetMenuWidget(QWidget* pMenuBar);
    // A bar along the bottom of the body (a status line), below the template's controls.
    void AddBottomBar(QWidget* pBar);

    // Lets the window grow from the template's size, which stays its minimum; each widget
    // given follows its anchors (a child of the body, placed as at the template's size), and
    // every other control keeps its place.
    void MakeResizable();
    void SetAnchor(QWidget* pWidget, unsigned anchors);
    void SetAnchor(int nId, unsigned anchors) { SetAnchor(GetDlgItem(nId), anchors); }
    // The size of the body at the template's size.
    QSize TemplateBodySize() const { return m_templateBody; }

    void resizeEvent(QResizeEvent* pEvent) override;

    // QDialog: Esc and the close box reach OnCancel; done() is reserved for EndDialog.
    void reject() override;
    void accept() override;

private:
    void BuildControls();

    int m_nTemplateId;
    const DialogTemplate& m_template;
    QWidget* m_pBody = nullptr;
    QWidget* m_pMenuBar = nullptr;
    QSize m_templateBody;
    bool m_bResizable = false;
    struct Anchored
    {
        QWidget* pWidget;
        QRect rect; // at the template's size
        unsigned anchors;
    };
    std::vector<Anchored> m_anchored;
    bool m_bEnded = false;
    std::map<int, std::function<void()>> m_commands;
    std::map<int, QWidget*> m_controls;
};
