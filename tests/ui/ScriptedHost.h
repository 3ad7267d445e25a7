#pragma once

#include "ui/Dialog.h"
#include "ui/ModalHost.h"

#include <QString>
#include <QUrl>

#include <deque>
#include <functional>
#include <vector>

// A modal host for tests: answers each modal run from a script, in order, and records what
// was asked. A run the script does not expect fails the test and is cancelled.
class CScriptedHost : public IModalHost
{
public:
    enum class Kind
    {
        Dialog,
        MessageBox,
        Folder,
        SaveFile,
        PrintPreview,
        OpenUrl,
    };

    struct Asked
    {
        explicit Asked(Kind k) : kind(k) {}
        Kind kind;
        int nDialogId = 0;       // Dialog
        MessageBoxRequest box;   // MessageBox
        FileDialogRequest file;  // Folder, SaveFile
        QString strDocumentHtml; // PrintPreview: the document's HTML
        QString strDocumentText; // PrintPreview: its plain text
        QUrl url;                // OpenUrl
    };

    CScriptedHost();
    ~CScriptedHost() override;

    // Script steps.
    CScriptedHost& Answer(int nButton);
    CScriptedHost& AnswerWith(std::function<int(const MessageBoxRequest&)> answer);
    // The dialog is created (OnInitDialog ran) and shown; the step ends it, usually with Click.
    CScriptedHost& Dialog(std::function<void(CDialog&)> step);
    CScriptedHost& Folder(const QString& strPath);
    CScriptedHost& SaveFile(const QString& strPath);
    CScriptedHost& PrintPreview();
    CScriptedHost& OpenUrl(bool bResult = true);

    const std::vector<Asked>& AskedSoFar() const { return m_asked; }
    // The texts of the message boxes asked so far.
    std::vector<QString> MessageTexts() const;
    bool ScriptDone() const { return m_script.empty(); }
    void Clear()
    {
        m_asked.clear();
        m_script.clear();
    }

    int RunDialog(CDialog& dlg) override;
    int ShowMessageBox(const MessageBoxRequest& request) override;
    QString PickFolder(const FileDialogRequest& request) override;
    QString PickSaveFile(const FileDialogRequest& request) override;
    void PrintPreview(QWidget* pParent, QTextDocument& document) override;
    bool OpenUrl(const QUrl& url) override;

private:
    QString PickPath(Kind kind, const FileDialogRequest& request);
    struct Step
    {
        Step() = default;
        explicit Step(Kind k) : kind(k) {}
        Kind kind = Kind::Dialog;
        std::function<void(CDialog&)> dialog;
        std::function<int(const MessageBoxRequest&)> box;
        QString strPath;
        bool bResult = true;
    };
    bool Next(Kind kind, const QString& strWhat, Step& step);

    std::deque<Step> m_script;
    std::vector<Asked> m_asked;
    ScopedModalHost m_install;
};

// Clicks the dialog's button (or check box) with that id with the mouse.
void Click(CDialog& dlg, int nId);
