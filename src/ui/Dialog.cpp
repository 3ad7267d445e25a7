/*
 * Turns a dialog template into live Qt widgets and carries values between them and the dialog's
 * variables. Create builds the controls once and calls OnInitDialog, which by default fills them
 * through DoDataExchange; OnOK runs the same exchange the other way before it ends the dialog.
 * Clicks on buttons go to OnCommand, which tries the handlers of MapCommand before its own OK and
 * Cancel. The controls sit in m_pBody, so a menu bar can push them down together, and resizing
 * works from the sizes and rectangles recorded at template size. Menu bar, bottom bar, anchors and
 * resizing need the controls built first.
 */
#include "Dialog.h"

#include "CommandGuard.h"
#include "ModalHost.h"
#include "Resources.h"

#include "res/Resource.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimeEdit>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace
{

// a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c)
{
    // The product is taken as a double, so it cannot overflow an int on the way. MulDiv(7, 6, 4)
    // is 42 / 4 = 10.5 and gives 11. c must not be 0.
    return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

// A date or time box that Tab leaves at once, like every other control of a dialog. Qt's
// date and time edits would walk their parts (day, month, year; hours, minutes) first, so the
// next keys would land in the wrong box; the arrow keys still move between the parts.
template <class Edit>
class CWholeTabStop : public Edit
{
public:
    using Edit::Edit;

protected:
    // Skipping the edit's own override is the point here.
    bool focusNextPrevChild(bool bNext) override
    {
        return QWidget::focusNextPrevChild(bNext); // NOLINT(bugprone-parent-virtual-call)
    }
};

// A date picker; Alt+Down and F4 open the calendar, as they open a drop-down list.
class CDatePicker : public CWholeTabStop<QDateTimeEdit>
{
public:
    using CWholeTabStop<QDateTimeEdit>::CWholeTabStop;

protected:
    void keyPressEvent(QKeyEvent* pEvent) override
    {
        // The arrow keys of a number pad carry KeypadModifier as well; unless it is masked out,
        // Alt with that Down would not equal AltModifier.
        const Qt::KeyboardModifiers mods = pEvent->modifiers() & ~Qt::KeypadModifier;
        const bool bOpen = (pEvent->key() == Qt::Key_F4 && mods == Qt::NoModifier) ||
                           (pEvent->key() == Qt::Key_Down && mods == Qt::AltModifier);
        if (bOpen && calendarPopup())
        {
            // A read-only picker still takes the key, so nothing opens and the key does not go on
            // to change the date.
            if (!isReadOnly())
                OpenCalendar();
            pEvent->accept();
            return;
        }
        QDateTimeEdit::keyPressEvent(pEvent);
    }

private:
    // Qt opens the calendar only for a press on the drop-down arrow, so the key presses there.
    void OpenCalendar()
    {
        // Qt draws a date edit with a calendar as an editable combo box, so the style is asked
        // where such a box of this size has its arrow. The place differs between styles and cannot
        // be a fixed offset.
        QStyleOptionComboBox opt;
        opt.initFrom(this);
        opt.editable = true;
        opt.subControls = QStyle::SC_All;
        const QRect arrow =
            style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, this);
        const QPointF at = arrow.center();
        QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        mousePressEvent(&press);
    }
};

Qt::WindowFlags FlagsFor(DialogFrame frame)
{
    // CustomizeWindowHint switches off the default title bar hints, so the buttons are those named
    // here; a main window gets a minimize button on top.
    const Qt::WindowFlags common = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (frame == DialogFrame::MainWindow)
        return Qt::Window | common | Qt::WindowMinimizeButtonHint;
    return Qt::Dialog | common;
}

QFont DialogFont(const DialogTemplate& t)
{
    QFont font(QString::fromUtf8(t.fontFace), t.pointSize);
    // The hint steers Qt to a similar sans-serif font where the template's face is not installed.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

CDialog::CDialog(int nTemplateId, QWidget* pParent)
    : QDialog(pParent), m_nTemplateId(nTemplateId), m_template(GetDialogTemplate(nTemplateId))
{
    setWindowFlags(FlagsFor(m_template.frame));
    setWindowTitle(TemplateText(m_template.context, m_template.caption));
    // MapDialogRect measures with this font, so it must be set before BuildControls places
    // anything; a later change of font would not move the controls.
    setFont(DialogFont(m_template));
    setModal(true);
}

CDialog::~CDialog() = default;

int CDialog::DoModal()
{
    return ModalHost().RunDialog(*this);
}

// Template units are a quarter of the average letter width across and an eighth of the line height
// down. With a width of 7 and a height of 16, (10, 10, 50, 14) becomes (18, 20, 88, 28). Position
// and size are rounded separately, so a right edge can be a pixel off the mapped one: 18 + 88 =
// 106, while 60 units map to 105.
QRect CDialog::MapDialogRect(int x, int y, int w, int h) const
{
    // The base units of a dialog: the average width of the Latin letters and the line height.
    const QFontMetrics fm(font());
    // The sum over 52 letters divided by 26 is twice the average; adding 1 before halving rounds
    // it. A sum of 364 gives 14, then 15 / 2 = 7.
    const int nAvgWidth = (fm.horizontalAdvance(QStringLiteral(
                               "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                               26 +
                           1) /
                          2;
    const int nHeight = fm.height();
    return QRect(MulDiv(x, nAvgWidth, 4), MulDiv(y, nHeight, 8), MulDiv(w, nAvgWidth, 4),
                 MulDiv(h, nHeight, 8));
}

// Makes the widgets in template order, and that order carries meaning: it sets the tab order, ties
// a label to the control after it and splits the radio buttons into groups. It must run once per
// dialog, which Create ensures by looking at m_pBody.
void CDialog::BuildControls()
{
    const QRect client = MapDialogRect(0, 0, m_template.w, m_template.h);
    m_pBody = new QWidget(this);
    m_pBody->setGeometry(QRect(QPoint(0, 0), client.size()));
    // The size all anchoring is measured against. Resizing the window leaves it alone;
    // AddBottomBar enlarges it.
    m_templateBody = client.size();
    setFixedSize(client.size());

    QWidget* pPrevFocus = nullptr;
    QLabel* pPendingBuddy = nullptr;
    QButtonGroup* pRadioGroup = nullptr;
    ControlKind prevKind = ControlKind::Label;
    for (const DialogControl& c : m_template.controls)
    {
        const QString text = TemplateText(m_template.context, c.text);
        QRect r = MapDialogRect(c.x, c.y, c.w, c.h);
        QWidget* w = nullptr;
        switch (c.kind)
        {
        case ControlKind::PushButton:
        {
            auto* b = new QPushButton(text, m_pBody);
            b->setDefault((c.style & StyleDefault) != 0);
            w = b;
            break;
        }
        case ControlKind::CheckBox:
            w = new QCheckBox(text, m_pBody);
            break;
        case ControlKind::RadioButton:
        {
            auto* rb = new QRadioButton(text, m_pBody);
            // A group starts at the first radio button, after a control of another kind, or at
            // StyleGroup. Two radio buttons, a label and one more radio button make two groups.
            // DDX_Radio walks the template by the same rule, so the two must change together.
            if (!pRadioGroup || prevKind != ControlKind::RadioButton || (c.style & StyleGroup))
            {
                pRadioGroup = new QButtonGroup(m_pBody);
                pRadioGroup->setExclusive(true);
            }
            pRadioGroup->addButton(rb);
            w = rb;
            break;
        }
        case ControlKind::Label:
        {
            auto* l = new QLabel(text, m_pBody);
            l->setWordWrap((c.style & StyleWrap) != 0);
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // An ampersand marks a shortcut letter, so the label waits for the next control that
            // takes the focus. If another such label comes first, it takes this one's place. Other
            // labels are set to plain text, so that angle brackets in them show as typed and are
            // not read as markup.
            if (text.contains(u'&'))
                pPendingBuddy = l;
            else
                l->setTextFormat(Qt::PlainText);
            w = l;
            break;
        }
        case ControlKind::Picture:
        {
            auto* l = new QLabel(m_pBody);
            const QPixmap pm = LoadBitmapResource(c.resource);
            l->setPixmap(pm);
            r.setSize(pm.size()); // a bitmap static takes the bitmap's own size
            w = l;
            break;
        }
        case ControlKind::Edit:
            if (c.style & StyleMultiLine)
            {
                auto* e = new QPlainTextEdit(m_pBody);
                e->setVerticalScrollBarPolicy((c.style & StyleVScroll) ? Qt::ScrollBarAsNeeded
                                                                       : Qt::ScrollBarAlwaysOff);
                // Without this, Tab would be typed into the text and the keyboard could not leave
                // the box with it.
                e->setTabChangesFocus(true);
                w = e;
            }
            else
            {
                auto* e = new QLineEdit(m_pBody);
                // Texts have no length limit (Qt would cut them at 32,767 characters).
                e->setMaxLength(std::numeric_limits<int>::max());
                if (c.style & StylePassword)
                    e->setEchoMode(QLineEdit::Password);
                e->setReadOnly((c.style & StyleReadOnly) != 0);
                // Lets only digits in. An empty box passes too, and the size of the number is not
                // limited here.
                if (c.style & StyleNumber)
                    e->setValidator(new QRegularExpressionValidator(
                        QRegularExpression(QStringLiteral("[0-9]*")), e));
                w = e;
            }
            break;
        case ControlKind::ComboList:
        {
            auto* cb = new QComboBox(m_pBody);
            cb->setEditable(false);
            // Eight template units count as one row: a height of 60 shows up to 7 entries before
            // the list scrolls. A height below 8 still shows one.
            cb->setMaxVisibleItems(std::max(1, c.h / 8));
            r.setHeight(cb->sizeHint().height()); // the template height is the dropped-down height
            w = cb;
            break;
        }
        case ControlKind::ListView:
        {
            auto* tv = new QTreeView(m_pBody);
            tv->setRootIsDecorated(false);
            tv->setItemsExpandable(false);
            // Lets the view measure one row and use its height for the rest, which keeps long
            // lists quick; the rows must therefore really be equally high.
            tv->setUniformRowHeights(true);
            tv->setAllColumnsShowFocus(true);
            tv->setSelectionBehavior(QAbstractItemView::SelectRows);
            tv->setSelectionMode((c.style & StyleMultiSelect) ? QAbstractItemView::ExtendedSelection
                                                              : QAbstractItemView::SingleSelection);
            tv->header()->setStretchLastSection(false);
            tv->header()->setSectionsMovable(false);
            w = tv;
            break;
        }
        case ControlKind::DatePicker:
        {
            auto* dt = new CDatePicker(m_pBody);
            dt->setCalendarPopup(true);
            // UTC has no daylight-saving changes, so a time that the local clock skips or repeats
            // can be held without being shifted.
            dt->setTimeSpec(Qt::UTC); // holds local wall-clock fields; we convert ourselves
            dt->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
            w = dt;
            break;
        }
        case ControlKind::TimePicker:
        {
            auto* te = new CWholeTabStop<QTimeEdit>(m_pBody);
            te->setDisplayFormat(QStringLiteral("HH:mm"));
            w = te;
            break;
        }
        case ControlKind::Browser:
        {
            auto* b = new QTextBrowser(m_pBody);
            // A click on a link then leaves the page as it is and just emits anchorClicked, for
            // the dialog to act on.
            b->setOpenLinks(false);
            w = b;
            break;
        }
        case ControlKind::GroupBox:
            w = new QGroupBox(text, m_pBody);
            break;
        }
        // A new control kind needs a case of its own above, since w is still null without one. The
        // rectangle is applied here because pictures and drop-down lists have changed its size.
        w->setGeometry(r);
        // Controls with IDC_STATIC share that id, so they are not recorded and GetDlgItem does not
        // find them. Other ids should be unique within a template: a repeated one would replace
        // the earlier entry.
        if (c.id != IDC_STATIC)
        {
            w->setObjectName(QString::number(c.id));
            m_controls[c.id] = w;
        }
        // A group box is made after some of the controls it surrounds if the template lists it
        // later; lowered behind its siblings, it neither covers them nor takes their clicks.
        if (c.kind == ControlKind::GroupBox)
            w->lower();
        // Check boxes and radio buttons come through here as well as push buttons. The signal is
        // clicked, which setChecked does not emit, so filling the controls in a data exchange runs
        // no command.
        if (auto* button = qobject_cast<QAbstractButton*>(w))
        {
            const int nId = c.id;
            // A command's exception is reported here: Qt's loop cannot carry it.
            connect(button, &QAbstractButton::clicked, this,
                    [this, nId] { RunReported(this, [this, nId] { OnCommand(nId); }); });
        }
        if (w->focusPolicy() != Qt::NoFocus && c.kind != ControlKind::Label &&
            c.kind != ControlKind::Picture && c.kind != ControlKind::GroupBox)
        {
            if (pPendingBuddy)
            {
                pPendingBuddy->setBuddy(w);
                pPendingBuddy = nullptr;
            }
            // Links the controls pair by pair, which makes the tab order follow the template.
            if (pPrevFocus)
                QWidget::setTabOrder(pPrevFocus, w);
            pPrevFocus = w;
        }
        prevKind = c.kind;
    }
}

// Adds the bar's height to the window and leaves the body's size as it is: a body of 400 x 300 and
// a bar of 24 make a window of 400 x 324.
void CDialog::SetMenuWidget(QWidget* pMenuBar)
{
    Q_ASSERT(m_pBody);
    m_pMenuBar = pMenuBar;
    pMenuBar->setParent(this);
    const int m = pMenuBar->sizeHint().height();
    pMenuBar->setGeometry(0, 0, m_pBody->width(), m);
    m_pBody->move(0, m);
    setFixedSize(m_pBody->width(), m_pBody->height() + m);
    // setFixedSize has just set the minimum and the maximum to one size, so a resizable dialog
    // needs its limits opened again.
    if (m_bResizable)
        MakeResizable();
    pMenuBar->show();
}

// Puts the bar below the template's area and then counts it as part of that area. With a body 300
// high and a bar of 20, the bar sits at y = 300 and m_templateBody becomes 320 high. Call it while
// the window has its smallest size, since it sets the window back to that size.
void CDialog::AddBottomBar(QWidget* pBar)
{
    Q_ASSERT(m_pBody);
    const int nHeight = pBar->sizeHint().height();
    pBar->setParent(m_pBody);
    pBar->setGeometry(0, m_templateBody.height(), m_templateBody.width(), nHeight);
    m_templateBody.setHeight(m_templateBody.height() + nHeight);
    m_pBody->resize(m_templateBody);
    const int nMenu = m_pMenuBar ? m_pMenuBar->height() : 0;
    setFixedSize(m_templateBody.width(), m_templateBody.height() + nMenu);
    if (m_bResizable)
        MakeResizable();
    // SetAnchor records the geometry the bar has now, so this must follow the setGeometry above.
    SetAnchor(pBar, AnchorMoveDown | AnchorGrowWidth);
    pBar->show();
}

// The template's size becomes the minimum and the maximum is lifted. The flag also makes
// resizeEvent lay out the anchored controls, and tells SetMenuWidget and AddBottomBar to call this
// again after they fix the size.
void CDialog::MakeResizable()
{
    Q_ASSERT(m_pBody);
    m_bResizable = true;
    const int nMenu = m_pMenuBar ? m_pMenuBar->sizeHint().height() : 0;
    setMinimumSize(m_templateBody.width(), m_templateBody.height() + nMenu);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// The widget's present geometry is kept as its place at template size, so the first call belongs
// before the window is enlarged. A later call for the same widget changes the anchors and keeps
// that first rectangle.
void CDialog::SetAnchor(QWidget* pWidget, unsigned anchors)
{
    Q_ASSERT(pWidget && pWidget->parentWidget() == m_pBody);
    for (Anchored& a : m_anchored)
    {
        if (a.pWidget == pWidget)
        {
            a.anchors = anchors;
            return;
        }
    }
    m_anchored.push_back({pWidget, pWidget->geometry(), anchors});
}

// Each place is worked out from the recorded rectangle and not from the last one, so rounding does
// not add up over many resizes.
void CDialog::resizeEvent(QResizeEvent* pEvent)
{
    QDialog::resizeEvent(pEvent);
    // Resize events can arrive before the controls exist, and a dialog of fixed size has nothing
    // to lay out.
    if (!m_pBody || !m_bResizable)
        return;
    const int nMenu = m_pMenuBar ? m_pMenuBar->height() : 0;
    if (m_pMenuBar)
        m_pMenuBar->setGeometry(0, 0, width(), nMenu);
    // The body is not made smaller than the template, so dx and dy cannot be negative and no
    // control shrinks below its recorded size.
    const QSize body(std::max(width(), m_templateBody.width()),
                     std::max(height() - nMenu, m_templateBody.height()));
    m_pBody->setGeometry(QRect(QPoint(0, nMenu), body));
    const int dx = body.width() - m_templateBody.width();
    const int dy = body.height() - m_templateBody.height();
    for (const Anchored& a : m_anchored)
    {
        int nMoveRight = (a.anchors & AnchorMoveRight) ? dx : 0;
        int nGrowWidth = (a.anchors & AnchorGrowWidth) ? dx : 0;
        // The half anchors share the extra width between two controls side by side and overrule
        // the plain move and grow flags. With dx = 101 the left one grows by 50; the right one
        // moves by 50 and grows by 101 - 50 = 51, so the gap stays the same and the odd pixel is
        // not lost.
        if (a.anchors & AnchorGrowWidthLeftHalf)
            nGrowWidth = dx / 2;
        if (a.anchors & AnchorRightHalf)
        {
            nMoveRight = dx / 2;
            nGrowWidth = dx - dx / 2;
        }
        QRect r = a.rect;
        r.translate(nMoveRight, (a.anchors & AnchorMoveDown) ? dy : 0);
        r.setWidth(r.width() + nGrowWidth);
        r.setHeight(r.height() + ((a.anchors & AnchorGrowHeight) ? dy : 0));
        a.pWidget->setGeometry(r);
    }
}

// Returns false when OnInitDialog has already ended the dialog, so that the caller does not go on
// to show it. Calling it again reuses the controls but runs OnInitDialog anew.
bool CDialog::Create()
{
    if (!m_pBody)
        BuildControls();
    // Cleared before OnInitDialog, which may itself call EndDialog; clearing it afterwards would
    // lose that.
    m_bEnded = false;
    const bool bReady = OnInitDialog();
    if (m_bEnded)
        return false;
    // A false result from OnInitDialog means that it has placed the focus itself, so it is left
    // there.
    if (bReady)
    {
        // The first tab stop has the focus when the dialog opens.
        for (const DialogControl& c : m_template.controls)
        {
            QWidget* w = GetDlgItem(c.id);
            if (w && w->focusPolicy() != Qt::NoFocus && w->isEnabled() &&
                c.kind != ControlKind::Label && c.kind != ControlKind::Picture &&
                c.kind != ControlKind::GroupBox)
            {
                w->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    return true;
}

// The flag tells Create about an end during OnInitDialog. QDialog::done is named outright, so the
// call goes straight to Qt's closing code, whatever a derived class overrides.
void CDialog::EndDialog(int nResult)
{
    m_bEnded = true;
    QDialog::done(nResult);
}

// An override that still wants the controls filled has to call this or UpdateData(false) itself.
bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDialog::DoDataExchange(CDataExchange&) {}

// True copies from the controls to the variables, false from the variables to the controls. An
// exception from DoDataExchange passes through, so OnOK does not reach EndDialog and the dialog
// stays open.
bool CDialog::UpdateData(bool bSaveAndValidate)
{
    CDataExchange dx(*this, bSaveAndValidate);
    DoDataExchange(dx);
    return true;
}

void CDialog::OnOK()
{
    if (UpdateData(true))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

// Called from Qt's key and close events.
void CDialog::reject()
{
    // OnCancel ends the dialog through QDialog::done and not through reject, so this does not call
    // itself.
    RunReported(this, [this] { OnCancel(); });
}
void CDialog::accept()
{
    RunReported(this, [this] { OnOK(); });
}

// A second handler for the same id replaces the first.
void CDialog::MapCommand(int nId, std::function<void()> handler)
{
    m_commands[nId] = std::move(handler);
}

// Mapped handlers come first, so one for IDOK or IDCANCEL replaces what the button does by
// default. Escape and closing the window take another way, through reject to OnCancel, and do not
// look at the map. False means that nobody handled the id, as for a check box without a command.
bool CDialog::OnCommand(int nId)
{
    auto it = m_commands.find(nId);
    if (it != m_commands.end())
    {
        it->second();
        return true;
    }
    if (nId == IDOK)
    {
        OnOK();
        return true;
    }
    if (nId == IDCANCEL)
    {
        OnCancel();
        return true;
    }
    return false;
}

QWidget* CDialog::GetDlgItem(int nId) const
{
    auto it = m_controls.find(nId);
    return it == m_controls.end() ? nullptr : it->second;
}

// --- data exchange ---

namespace
{

// A missing control is a mistake in the dialog's code or template; throwing shows it at once,
// where skipping the control would quietly lose its value.
QWidget* RequireItem(CDataExchange& dx, int nId)
{
    QWidget* w = dx.m_dlg.GetDlgItem(nId);
    if (!w)
        throw std::logic_error("data exchange with a control the dialog does not have");
    return w;
}

} // namespace

// The kind of control is found by trying the casts in turn; a drop-down list or a browser matches
// none of them and ends in the exception.
void DDX_Text(CDataExchange& dx, int nId, QString& value)
{
    QWidget* w = RequireItem(dx, nId);
    if (auto* e = qobject_cast<QLineEdit*>(w))
    {
        if (dx.m_bSaveAndValidate)
            value = e->text();
        else
            e->setText(value);
    }
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
    {
        // Stored multi-line text breaks its lines with CR LF; the control shows paragraphs.
        // Text the user did not touch goes back exactly as it came. Edited text is taken raw:
        // toPlainText() would turn no-break spaces into spaces and line separators (U+2028)
        // into line feeds. Every paragraph break becomes CR LF, also one that came from a
        // lone CR, a lone LF or a U+2029 in the text, since the box cannot tell them apart.
        if (dx.m_bSaveAndValidate)
        {
            // A stored "a", LF, "b" that was not edited keeps its lone LF, because value is not
            // assigned; after any edit the same break is saved as CR LF.
            if (pe->document()->isModified())
                value = pe->document()->toRawText().replace(QChar::ParagraphSeparator,
                                                            QLatin1String("\r\n"));
        }
        else
        {
            pe->setPlainText(value);
            // Marks the loaded text as untouched, since the saving branch relies on this flag to
            // tell the user's edits from the load.
            pe->document()->setModified(false);
        }
    }
    else if (auto* l = qobject_cast<QLabel*>(w))
    {
        if (dx.m_bSaveAndValidate)
            value = l->text();
        else
            l->setText(value);
    }
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
    {
        if (dx.m_bSaveAndValidate)
            value = b->text();
        else
            b->setText(value);
    }
    else
        throw std::logic_error("DDX_Text on a control without text");
}

// Any value but 0 checks the button, and saving gives 0 or 1: a 5 comes back as 1 even if nobody
// clicked.
void DDX_Check(CDataExchange& dx, int nId, qint32& value)
{
    auto* b = qobject_cast<QAbstractButton*>(RequireItem(dx, nId));
    if (!b)
        throw std::logic_error("DDX_Check on a control that is not a button");
    if (dx.m_bSaveAndValidate)
        value = b->isChecked() ? 1 : 0;
    else
        b->setChecked(value != 0);
}

// The value is the position of the checked button in its group, counted from 0: with the second of
// three checked it is 1. nId must name the group's first button, or the count starts too late.
void DDX_Radio(CDataExchange& dx, int nId, qint32& value)
{
    // The group runs from nId over the radio buttons that follow it in the template.
    const auto& controls = dx.m_dlg.GetTemplate().controls;
    auto it = std::find_if(controls.begin(), controls.end(),
                           [nId](const DialogControl& c) { return c.id == nId; });
    if (it == controls.end() || it->kind != ControlKind::RadioButton)
        throw std::logic_error("DDX_Radio on a control that is not a radio button");
    // Stays -1 if the loop finds no checked button.
    if (dx.m_bSaveAndValidate)
        value = -1;
    for (int n = 0; it != controls.end() && it->kind == ControlKind::RadioButton; ++it, ++n)
    {
        // StyleGroup on the first button opens this group; on a later one it opens the next group,
        // so the walk ends there.
        if (n > 0 && (it->style & StyleGroup))
            break;
        // The buttons are looked up by id, so each one in the group needs its own id and not
        // IDC_STATIC.
        auto* rb = qobject_cast<QRadioButton*>(dx.m_dlg.GetDlgItem(it->id));
        if (dx.m_bSaveAndValidate)
        {
            if (rb->isChecked())
                value = n;
        }
        else
        {
            // Qt keeps one button of an exclusive group checked; lift that while unchecking.
            QButtonGroup* g = rb->group();
            const bool bExclusive = g && g->exclusive();
            // With a value of -1, or one past the last button, this runs for every button and the
            // whole group ends up unchecked.
            if (bExclusive && value != n)
                g->setExclusive(false);
            rb->setChecked(value == n);
            if (bExclusive && value != n)
                g->setExclusive(true);
        }
    }
}

// The index counts from 0, and -1 stands for no selection. The list must hold its entries before
// the value is copied in, as an index into an empty list selects nothing.
void DDX_CBIndex(CDataExchange& dx, int nId, qint32& value)
{
    auto* cb = qobject_cast<QComboBox*>(RequireItem(dx, nId));
    if (!cb)
        throw std::logic_error("DDX_CBIndex on a control that is not a drop-down list");
    if (dx.m_bSaveAndValidate)
        value = cb->currentIndex();
    else
        cb->setCurrentIndex(value);
}

// Qt ignores an invalid QTime in setTime, so the box then keeps the time it showed before.
void DDX_Time(CDataExchange& dx, int nId, QTime& value)
{
    auto* te = qobject_cast<QTimeEdit*>(RequireItem(dx, nId));
    if (!te)
        throw std::logic_error("DDX_Time on a control that is not a time box");
    if (dx.m_bSaveAndValidate)
        value = te->time();
    else
        te->setTime(value);
}

// Works alike in both directions: the first exchange looks the control up and later ones keep the
// pointer. The widget still belongs to the dialog, so the variable must not delete it or be used
// after the dialog is gone.
void DDX_ControlWidget(CDataExchange& dx, int nId, QWidget*& pControl)
{
    if (!pControl)
        pControl = RequireItem(dx, nId);
}
