#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class ItemStore;
class QTextBrowser;
class QUrl;
class QWidget;

// The preview pane: the page of the selected items, written to a page file and shown from
// there, and printing what it shows. A selection of more than kPartItems items is written by
// a thread of its own while the pane shows a part of it at a time, with links between the
// parts.
//
// The writer thread reads the store's items in place (copies of 100,000 items would cost some
// 40 MB), so nothing may change them while it runs. The window's item-changing paths go
// through ChangeItems: the CItemsChange it returns has stopped the writer, and no writer
// starts while one is held. The thread is the pane's alone; its destructor stops and joins it.
class CPreviewPane : public QObject
{
public:
    // A selection larger than this is shown a part of this many at a time; the page file
    // still holds every item.
    static constexpr int kPartItems = 100;

    // pWindow owns the pane and the messages it shows; store is the window's store, read
    // wherever it is at the time of each write.
    CPreviewPane(QWidget* pWindow, std::unique_ptr<ItemStore>& store);
    ~CPreviewPane() override;
    CPreviewPane(const CPreviewPane&) = delete;
    CPreviewPane& operator=(const CPreviewPane&) = delete;

    // The browser the pane draws into; returns the one it drew into before.
    QTextBrowser* SetBrowser(QTextBrowser* pBrowser);
    QTextBrowser* GetBrowser() const { return m_pBrowser; }

    // Held by every change of the store's items, and by a replacement of the store.
    class CItemsChange
    {
    public:
        ~CItemsChange();
        CItemsChange(const CItemsChange&) = delete;
        CItemsChange& operator=(const CItemsChange&) = delete;

        ItemStore& operator*() const { return *m_pane.m_store; }
        ItemStore* operator->() const { return m_pane.m_store.get(); }
        // Puts another store in place of the current one, and returns that one.
        std::unique_ptr<ItemStore> Replace(std::unique_ptr<ItemStore> pStore) const;
        // Lets go of the store without freeing it (the end of the program only).
        void Abandon() const;

    private:
        friend class CPreviewPane;
        explicit CItemsChange(CPreviewPane& pane);
        CPreviewPane& m_pane;
    };
    // Stops a page write still running and waits for it.
    [[nodiscard]] CItemsChange ChangeItems() { return CItemsChange(*this); }

    // Writes the page of these store indexes (in row order) to strPagePath and shows it; a
    // large selection is written on the writer thread while the pane shows its first part.
    // An empty strPagePath writes no file: the pane shows the page, or its parts, from
    // memory. A page written before at another path is removed.
    void Show(std::vector<int> items, const QString& strPagePath);
    // Shows an empty page; a page write still running stops.
    void Blank();
    // Stops a page write still running and removes the page file, and the last page file the
    // pane wrote wherever it was: they hold item text.
    void RemovePage(const QString& strPagePath);
    // Shows the part of a large selection that begins at that position.
    void ShowPart(int nFirst);
    // A link between the parts of the pane is followed here: true. False for any other link.
    bool FollowPartLink(const QUrl& url);
    // Waits until the page file of a large selection is written.
    void WaitForPage();
    // A print preview of what the pane shows; of a large selection, every selected item.
    void Print(QWidget* pParent);

    // The first item of the part shown (0 while the whole page is shown).
    int GetPartFirst() const { return m_nPartFirst; }
    // "about:blank", the path of the page file, or empty for a page shown from memory.
    const QString& GetAddress() const { return m_strAddress; }
    // How many times the page file has been written.
    int GetWriteCount() const { return m_nWrites; }

private:
    void StopWriter();
    // Writes the page of the selection on the writer thread, which reads the store.
    void StartWriter(const QString& strPagePath);
    void Navigate(const QString& strAddress);
    // Reports a failure of the writer thread in the window, from the window's thread.
    void ReportLater(const QString& strMessage);

    QWidget* m_pWindow;
    std::unique_ptr<ItemStore>& m_store;
    QTextBrowser* m_pBrowser = nullptr;
    QString m_strAddress;
    QString m_strPagePath; // the last page file written, or being written
    int m_nWrites = 0;
    std::vector<int> m_items; // the store indexes of a large selection, in row order
    int m_nPartFirst = 0;
    int m_nChanges = 0; // item changes held now
    std::thread m_writer;
    std::atomic<quint64> m_nGeneration{0};
};
