/*
 * Stands in for the user while tests drive the real windows. A test first queues steps through the
 * chaining methods, then triggers the program, whose modal runs arrive at the overrides below.
 * Those log the request in m_asked, then take the front step through Next, so steps have to be
 * queued in the order the program asks. On a mismatch the overrides that return a value give a
 * cancelling one, so the test runs on after the reported failure.
 */
#include "ScriptedHost.h"

#include "res/Resource.h"

#include <QAbstractButton>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

const char* KindName(CScriptedHost::Kind kind)
{
    switch (kind)
    {
    case CScriptedHost::Kind::Dialog:
        return "dialog";
    case CScriptedHost::Kind::MessageBox:
        return "message box";
    case CScriptedHost::Kind::Folder:
        return "folder picker";
    case CScriptedHost::Kind::SaveFile:
        return "save-file picker";
    case CScriptedHost::Kind::PrintPreview:
        return "print preview";
    case CScriptedHost::Kind::OpenUrl:
        return "open URL";
    }
    return "?";
}

} // namespace

// m_install is declared last, so the script and the log exist before it is constructed and outlive
// it on destruction.
CScriptedHost::CScriptedHost() : m_install(*this) {}

CScriptedHost::~CScriptedHost()
{
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty script.
    EXPECT_TRUE(m_script.empty()) << m_script.size()
                                  << " scripted answer(s) never asked for, next a "
                                  << KindName(m_script.front().kind);
}

CScriptedHost& CScriptedHost::Answer(int nButton)
{
    return AnswerWith([nButton](const MessageBoxRequest&) { return nButton; });
}

CScriptedHost& CScriptedHost::AnswerWith(std::function<int(const MessageBoxRequest&)> answer)
{
    Step s{Kind::MessageBox};
    s.box = std::move(answer);
    m_script.push_back(std::move(s));
    return *this;
}

CScriptedHost& CScriptedHost::Dialog(std::function<void(CDialog&)> step)
{
    Step s{Kind::Dialog};
    s.dialog = std::move(step);
    m_script.push_back(std::move(s));
    return *this;
}

// An empty path plays a cancelled picker, since PickPath also returns an empty string on a
// mismatch.
CScriptedHost& CScriptedHost::Folder(const QString& strPath)
{
    Step s{Kind::Folder};
    s.strPath = strPath;
    m_script.push_back(std::move(s));
    return *this;
}

CScriptedHost& CScriptedHost::SaveFile(const QString& strPath)
{
    Step s{Kind::SaveFile};
    s.strPath = strPath;
    m_script.push_back(std::move(s));
    return *this;
}

CScriptedHost& CScriptedHost::PrintPreview()
{
    m_script.push_back(Step{Kind::PrintPreview});
    return *this;
}

CScriptedHost& CScriptedHost::OpenUrl(bool bResult)
{
    Step s{Kind::OpenUrl};
    s.bResult = bResult;
    m_script.push_back(std::move(s));
    return *this;
}

std::vector<QString> CScriptedHost::MessageTexts() const
{
    std::vector<QString> texts;
    for (const Asked& a : m_asked)
        if (a.kind == Kind::MessageBox)
            texts.push_back(a.box.strText);
    return texts;
}

bool CScriptedHost::Next(Kind kind, const QString& strWhat, Step& step)
{
    // A mismatch leaves the script and step untouched: with a dialog step in front, an unexpected
    // message box fails the test and the dialog step still waits for its dialog.
    if (m_script.empty() || m_script.front().kind != kind)
    {
        ADD_FAILURE() << "unexpected " << KindName(kind) << ": " << strWhat.toStdString()
                      << (m_script.empty() ? " (script ended)"
                                           : std::string(" (script expects a ") +
                                                 KindName(m_script.front().kind) + ")");
        return false;
    }
    // Moved out before it runs, because a dialog step can cause further modal runs that pop the
    // queue. A Browse click inside a dialog, for example, takes the folder step queued after it.
    step = std::move(m_script.front());
    m_script.pop_front();
    return true;
}

int CScriptedHost::RunDialog(CDialog& dlg)
{
    Asked a{Kind::Dialog};
    a.nDialogId = dlg.GetTemplateId();
    // Logged before the script is consulted, so unexpected runs show up too, and an outer dialog
    // comes before the runs nested in it.
    m_asked.push_back(a);
    Step step;
    if (!Next(Kind::Dialog, dlg.windowTitle(), step))
        return IDCANCEL;
    // The step is already used up here, though its function does not run when creation fails.
    if (!dlg.Create())
        return dlg.result();
    dlg.show();
    step.dialog(dlg);
    if (!dlg.HasEnded())
    {
        ADD_FAILURE() << "the scripted step left dialog " << a.nDialogId << " open";
        // Ends the dialog so that the caller gets a result and does not carry on with one still
        // open.
        dlg.EndDialog(IDCANCEL);
    }
    return dlg.result();
}

int CScriptedHost::ShowMessageBox(const MessageBoxRequest& request)
{
    Asked a{Kind::MessageBox};
    a.box = request;
    m_asked.push_back(a);
    // A box of choices closed unanswered goes back, as Esc does.
    int nClosed = request.buttons == MsgButtons::YesNo ? IDNO
                  : request.buttons == MsgButtons::Ok  ? IDOK
                                                       : IDCANCEL;
    // A choice with the Reject role overrides the default taken from the standard buttons.
    for (const MsgChoice& choice : request.choices)
        if (choice.role == MsgChoice::Role::Reject)
            nClosed = choice.nResult;
    Step step;
    if (!Next(Kind::MessageBox, request.strText, step))
        return nClosed;
    // For a request without choices, the answer is returned unchecked.
    const int nAnswer = step.box(request);
    // A script written for other buttons than the box has fails here, not further on.
    if (!request.choices.empty() &&
        std::none_of(request.choices.begin(), request.choices.end(),
                     [nAnswer](const MsgChoice& c) { return c.nResult == nAnswer; }))
    {
        ADD_FAILURE() << "answer " << nAnswer
                      << " is none of the buttons of: " << request.strText.toStdString();
        return nClosed;
    }
    return nAnswer;
}

QString CScriptedHost::PickPath(Kind kind, const FileDialogRequest& request)
{
    Asked a{kind};
    a.file = request;
    m_asked.push_back(a);
    Step step;
    return Next(kind, request.strTitle, step) ? step.strPath : QString();
}

QString CScriptedHost::PickFolder(const FileDialogRequest& request)
{
    return PickPath(Kind::Folder, request);
}

QString CScriptedHost::PickSaveFile(const FileDialogRequest& request)
{
    return PickPath(Kind::SaveFile, request);
}

void CScriptedHost::PrintPreview(QWidget*, QTextDocument& document)
{
    Asked a{Kind::PrintPreview};
    // Copied as strings now, since the document is only borrowed for this call.
    a.strDocumentHtml = document.toHtml();
    a.strDocumentText = document.toPlainText();
    m_asked.push_back(a);
    Step step;
    Next(Kind::PrintPreview, QStringLiteral("print preview"), step);
}

bool CScriptedHost::OpenUrl(const QUrl& url)
{
    Asked a{Kind::OpenUrl};
    a.url = url;
    m_asked.push_back(a);
    Step step;
    // False either when the step says so or when no matching step was queued.
    return Next(Kind::OpenUrl, url.toString(), step) && step.bResult;
}

void Click(CDialog& dlg, int nId)
{
    auto* b = qobject_cast<QAbstractButton*>(dlg.GetDlgItem(nId));
    // A failed ASSERT returns from Click alone; the calling step goes on, and a dialog left open
    // by it is then reported by RunDialog.
    ASSERT_NE(b, nullptr) << "no button " << nId;
    ASSERT_TRUE(b->isEnabled()) << "button " << nId << " is disabled";
    QTest::mouseClick(b, Qt::LeftButton);
}
