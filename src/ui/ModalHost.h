#pragma once

#include <QString>
#include <QUrl>

#include <vector>

class CDialog;
class QTextDocument;
class QWidget;

enum class MsgButtons
{
    Ok,
    OkCancel,
    YesNo,
};

enum class MsgIcon
{
    None,
    Information,
    Warning,
    Question,
    Error,
};

// A button of a box that names its own answers.
struct MsgChoice
{
    enum class Role
    {
        Accept,      // does what was asked
        Destructive, // goes on without it
        Reject,      // goes back: also Esc and the box's close button
    };
    QString strText; // with its mnemonic
    int nResult = 0; // what ShowMessageBox returns for it
    Role role = Role::Accept;
};

struct MessageBoxRequest
{
    QWidget* pParent = nullptr;
    QString strCaption;
    QString strText;
    QString strDetail; // below the text, when not empty: why, or what to do now
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None; // already resolved: never None for OK/OK+Cancel/Yes+No
    // When not empty, these buttons in this order instead of `buttons`; the one at
    // nDefaultChoice is the default, and closing the box answers the Reject one.
    std::vector<MsgChoice> choices;
    int nDefaultChoice = 0;
};

struct FileDialogRequest
{
    QWidget* pParent = nullptr;
    QString strTitle;
    QString strDirectory;     // start folder, or a file path to propose
    QString strFilter;        // "HTML Files (*.htm)" style; empty for a folder picker
    QString strDefaultSuffix; // appended when the user types none
};

// Every modal run of the program goes through one host: our dialogs, message boxes, file and
// folder pickers, print preview and opening a URL. The program installs nothing and gets the
// real widgets; tests install a scripted host that answers in order and records each question.
class IModalHost
{
public:
    virtual ~IModalHost() = default;

    // Builds and initialises the dialog, runs it and returns the id it ended with.
    virtual int RunDialog(CDialog& dlg) = 0;
    // Returns IDOK, IDCANCEL, IDYES or IDNO; for a box of choices, the chosen one's nResult.
    virtual int ShowMessageBox(const MessageBoxRequest& request) = 0;
    // The chosen folder, or empty when cancelled.
    virtual QString PickFolder(const FileDialogRequest& request) = 0;
    // The chosen file path, or empty when cancelled. Asks before replacing a file.
    virtual QString PickSaveFile(const FileDialogRequest& request) = 0;
    // A print preview of the document, from which the user prints.
    virtual void PrintPreview(QWidget* pParent, QTextDocument& document) = 0;
    // Opens a URL or file with the desktop's default handler.
    virtual bool OpenUrl(const QUrl& url) = 0;
};

// The host in use: the installed one, or the real one.
IModalHost& ModalHost();
// Installs a host (null goes back to the real one); returns the previous one.
IModalHost* SetModalHost(IModalHost* pHost);

class ScopedModalHost
{
public:
    explicit ScopedModalHost(IModalHost& host) : m_pPrevious(SetModalHost(&host)) {}
    ~ScopedModalHost() { SetModalHost(m_pPrevious); }
    ScopedModalHost(const ScopedModalHost&) = delete;
    ScopedModalHost& operator=(const ScopedModalHost&) = delete;

private:
    IModalHost* m_pPrevious;
};

// The real widgets.
class CRealModalHost : public IModalHost
{
public:
    int RunDialog(CDialog& dlg) override;
    int ShowMessageBox(const MessageBoxRequest& request) override;
    QString PickFolder(const FileDialogRequest& request) override;
    QString PickSaveFile(const FileDialogRequest& request) override;
    void PrintPreview(QWidget* pParent, QTextDocument& document) override;
    bool OpenUrl(const QUrl& url) override;
};
