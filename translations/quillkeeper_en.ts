<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CAboutDlg</name>
    <message>
        <location filename="../res/Dialogs.cpp" line="78"/>
        <source>About Quillkeeper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="83"/>
        <source>Quillkeeper Version %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="85"/>
        <source>Copyright (C) 2026 Tarnwick Software</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="87"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CEditCategoryDlg</name>
    <message>
        <location filename="../res/Dialogs.cpp" line="92"/>
        <source>Edit Category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="95"/>
        <source>Category 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="98"/>
        <source>Category 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="101"/>
        <source>Category 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="104"/>
        <source>Category 4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="107"/>
        <source>Category 5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="110"/>
        <source>Category 6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="113"/>
        <source>Category 7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="116"/>
        <source>Category 8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="119"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="121"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CEditItemDlg</name>
    <message>
        <location filename="../res/Dialogs.cpp" line="42"/>
        <source>Item Detail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="45"/>
        <source>Category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="48"/>
        <source>Summary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="52"/>
        <source>Next Due Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="64"/>
        <source>Created Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="70"/>
        <source>Sho&amp;w secrets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="71"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="73"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CFindDlg</name>
    <message>
        <location filename="../res/Dialogs.cpp" line="249"/>
        <source>Find</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="253"/>
        <source>Keyword</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="254"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="256"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CItemListModel</name>
    <message>
        <location filename="../src/ui/ItemListModel.cpp" line="108"/>
        <source>Overdue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/ItemListModel.cpp" line="110"/>
        <source>Due soon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/ItemListModel.cpp" line="124"/>
        <source>Category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/ItemListModel.cpp" line="126"/>
        <source>Summary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/ItemListModel.cpp" line="128"/>
        <source>Next Due</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>COtherOptionsDlg</name>
    <message>
        <location filename="../res/Dialogs.cpp" line="217"/>
        <source>Other Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="221"/>
        <source>Data Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="223"/>
        <source>Save in the folder that Quillkeeper.exe resides.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="227"/>
        <source>Save in the folder that I like.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="231"/>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="234"/>
        <source>Launch Quillkeeper when the computer starts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="237"/>
        <source>&amp;Remind me of due items outside the window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="239"/>
        <source>&amp;Daily at</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="242"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="244"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/OtherOptionsDlg.cpp" line="45"/>
        <source>Please select the folder to save your data.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CPasswordDlg</name>
    <message>
        <location filename="../res/Dialogs.cpp" line="263"/>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="267"/>
        <source>&amp;Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="271"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="273"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/PasswordDlg.cpp" line="84"/>
        <source>The data file &quot;%1&quot; is locked with a password.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CPasswordOptionDlg</name>
    <message>
        <location filename="../res/Dialogs.cpp" line="279"/>
        <location filename="../res/Dialogs.cpp" line="307"/>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="283"/>
        <source>The data file will be locked with this password from the next save on. Keep it safe: a lost password cannot be recovered by anyone, and without it nobody can read the items again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="289"/>
        <location filename="../res/Dialogs.cpp" line="322"/>
        <source>&amp;New password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="293"/>
        <location filename="../res/Dialogs.cpp" line="326"/>
        <source>Con&amp;firm the new password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="297"/>
        <source>&amp;Show the password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="298"/>
        <location filename="../res/Dialogs.cpp" line="331"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="300"/>
        <location filename="../res/Dialogs.cpp" line="333"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="311"/>
        <source>The data file will be locked with the new password from the next save on; leave it empty to save the file without a password. Keep it safe: a lost password cannot be recovered by anyone, and without it nobody can read the items again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="318"/>
        <source>&amp;Current password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="330"/>
        <source>&amp;Show the passwords</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/PasswordDlg.cpp" line="149"/>
        <source>The current password is wrong.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/PasswordDlg.cpp" line="160"/>
        <source>The two new passwords are not the same. Type the new password twice.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/PasswordDlg.cpp" line="174"/>
        <source>Save the data file without a password? Anyone who can read the file will read every item.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CPreviewPane</name>
    <message>
        <location filename="../src/ui/PreviewPane.cpp" line="237"/>
        <source>Items %1 to %2 of the %3 selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/PreviewPane.cpp" line="244"/>
        <source>First</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/PreviewPane.cpp" line="245"/>
        <source>Previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/PreviewPane.cpp" line="248"/>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/PreviewPane.cpp" line="249"/>
        <source>Last</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/PreviewPane.cpp" line="324"/>
        <source>Preparing the selected items for printing...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/PreviewPane.cpp" line="325"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CQuillkeeperDlg</name>
    <message>
        <location filename="../res/Dialogs.cpp" line="21"/>
        <source>Quillkeeper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="24"/>
        <source>&amp;Add...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="29"/>
        <source>&amp;Category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="34"/>
        <source>Ed&amp;it...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="37"/>
        <source>Te&amp;xt Me...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgExport.cpp" line="28"/>
        <source>Html file (*.htm);;All Files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgExport.cpp" line="29"/>
        <source>Completed! Would you like to open the HTML file now?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgExport.cpp" line="31"/>
        <source>Text file (*.txt);;All Files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgExport.cpp" line="32"/>
        <source>Completed! Would you like to open the Text file now?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgExport.cpp" line="73"/>
        <source>Save As</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlg.cpp" line="553"/>
        <source>The changes that were not saved when Quillkeeper was last ended are kept in &quot;%1&quot;.

To use them, close Quillkeeper and put that file in place of the data file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlg.cpp" line="201"/>
        <source>None of its items are shown, and Quillkeeper will not save over it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlg.cpp" line="136"/>
        <source>The password is wrong: it does not open this data file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlg.cpp" line="179"/>
        <source>The password of the data file &quot;%1&quot; was not given.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlg.cpp" line="208"/>
        <source>The data file &quot;%1&quot; is locked with a password, and there is not enough memory to derive its key: it cannot be opened now. Close other programs and open it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlg.cpp" line="212"/>
        <source>The data file cannot be read.

%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlg.cpp" line="393"/>
        <location filename="../src/ui/QuillkeeperDlg.cpp" line="413"/>
        <source>%1

The changes were not saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlg.cpp" line="430"/>
        <source>The changes made elsewhere were merged with yours. Review the merge, then save again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlg.cpp" line="437"/>
        <source>The data file &quot;%1&quot; was changed by another program, and it could not be taken in.

The changes were not saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlg.cpp" line="452"/>
        <source>Do you really want to revert all changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlg.cpp" line="491"/>
        <source>The items shown are kept, and are not saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlg.cpp" line="518"/>
        <source>The data file could not be read to its end. A copy of it as it was found is kept as &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlg.cpp" line="523"/>
        <source>The data file could not be read to its end. A copy of it as it was found is already kept as &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlg.cpp" line="528"/>
        <source>The data file could not be read to its end, and its folder has too little free space for a copy of it (%1). Saving will replace it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlg.cpp" line="533"/>
        <source>The data file could not be read to its end, and no copy of it could be made beside it. Saving will replace it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlg.cpp" line="548"/>
        <source>The changes that were not saved when Quillkeeper was last ended could not be kept beside &quot;%1&quot; and are lost.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlg.cpp" line="559"/>
        <source>Changes that were not saved when Quillkeeper was ended are kept in these files:

%1

To use them, close Quillkeeper and put one of these files in place of the data file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlg.cpp" line="604"/>
        <source>Quillkeeper: the unsaved changes could not be kept: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/MessageBox.cpp" line="46"/>
        <source>Would you like to save the changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/MessageBox.cpp" line="47"/>
        <source>&amp;Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/MessageBox.cpp" line="48"/>
        <source>Do&amp;n&apos;t Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/MessageBox.cpp" line="59"/>
        <source>There is no data file in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/MessageBox.cpp" line="61"/>
        <source>&amp;Copy my data there</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/MessageBox.cpp" line="63"/>
        <source>&amp;Start with an empty data file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgCommands.cpp" line="24"/>
        <source>(Found Items)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgCommands.cpp" line="138"/>
        <source>Done: %1 dates moved on, %2 passed over, %3 cleared.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgCommands.cpp" line="143"/>
        <source>Rules not understood: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgCommands.cpp" line="173"/>
        <source>The due dates are as they were before Done.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgCommands.cpp" line="201"/>
        <source>Next Due is coming:

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgCommands.cpp" line="223"/>
        <source>No next due is coming soon :)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgCommands.cpp" line="241"/>
        <source>No record found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgCommands.cpp" line="300"/>
        <source>1 item uses &quot;%1&quot;. Leave it without a category?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgCommands.cpp" line="301"/>
        <source>%1 items use &quot;%2&quot;. Leave them without a category?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgCommands.cpp" line="313"/>
        <source>Move the 1 item of &quot;%1&quot; to &quot;%2&quot;?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgCommands.cpp" line="314"/>
        <source>Move the %1 items of &quot;%2&quot; to &quot;%3&quot;?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgList.cpp" line="19"/>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgList.cpp" line="20"/>
        <source>(Deleted Items)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgList.cpp" line="47"/>
        <source>(%1 more categories not shown)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="32"/>
        <location filename="../src/ui/QuillkeeperDlgList.cpp" line="175"/>
        <source>&amp;Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgList.cpp" line="178"/>
        <source>Un&amp;delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeSend.cpp" line="79"/>
        <source>Sending...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/MessageBox.cpp" line="50"/>
        <location filename="../src/ui/MessageBox.cpp" line="65"/>
        <location filename="../src/ui/TextMeSend.cpp" line="80"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgTextMe.cpp" line="33"/>
        <source>You are about to send your memo to:

&quot;%1&quot;

Continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeSend.cpp" line="294"/>
        <source>Done!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeOptionDlg.cpp" line="137"/>
        <location filename="../src/ui/TextMeSend.cpp" line="298"/>
        <source>Fail...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgLayout.cpp" line="159"/>
        <source>%1 of %2 items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgLayout.cpp" line="163"/>
        <source>Unsaved changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgLayout.cpp" line="175"/>
        <source>Copy Summary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgLayout.cpp" line="183"/>
        <source>Copy %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgLayout.cpp" line="217"/>
        <source>The selected item has no password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgLayout.cpp" line="237"/>
        <source>The selected item has no values.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgLayout.cpp" line="257"/>
        <source>Copied.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgLayout.cpp" line="264"/>
        <source>Copied. The clipboard is cleared in %1 seconds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgOptions.cpp" line="124"/>
        <source>The folder &quot;%1&quot; does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgOptions.cpp" line="127"/>
        <source>&quot;%1&quot; is not a folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgOptions.cpp" line="130"/>
        <source>Quillkeeper may not write in the folder &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgOptions.cpp" line="136"/>
        <source>The data location was not changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgOptions.cpp" line="229"/>
        <source>Reminders of due items are off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgOptions.cpp" line="232"/>
        <source>Reminders of due items: daily at %1 and a minute after log-on (systemd user timer).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgOptions.cpp" line="237"/>
        <source>Reminders of due items: at log-on only (autostart entry; no systemd user timer could be enabled).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgOptions.cpp" line="241"/>
        <source>Reminders of due items could not be set up: quillkeeper-cli was not found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgOptions.cpp" line="245"/>
        <source>Reminders of due items could not be set up: the autostart entry could not be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgWindow.cpp" line="96"/>
        <source>The manual was not found. It was looked for in:

%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgWindow.cpp" line="103"/>
        <source>The manual could not be opened in a web browser. Its first page is:

%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgSync.cpp" line="208"/>
        <source>The data file was changed by another program and has been reloaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgSync.cpp" line="214"/>
        <source>The data file &quot;%1&quot; was changed by another program, and this window has unsaved changes.

Merge: keep both sides&apos; changes, item by item. Items changed on both sides are kept twice and listed under (Found Items) for you to review.
Use theirs: drop the changes made here.
Keep mine: the next save replaces what the other program wrote.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgSync.cpp" line="221"/>
        <source>&amp;Merge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgSync.cpp" line="222"/>
        <source>&amp;Use theirs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgSync.cpp" line="223"/>
        <source>&amp;Keep mine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgSync.cpp" line="229"/>
        <source>Reloaded as another program saved it; your changes were dropped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgSync.cpp" line="246"/>
        <source>Your changes are kept: the next save replaces the file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgSync.cpp" line="310"/>
        <source>Merged with the changes made elsewhere: save to keep it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgSync.cpp" line="315"/>
        <source>Merged; items changed on both sides: %1, under (Found Items).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgSync.cpp" line="376"/>
        <source>A sync tool kept this copy of the data file when it was changed on two machines at once:

%1

Merge its items into the items shown? Items it holds that are not shown are added and listed under (Found Items); nothing is removed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgSync.cpp" line="417"/>
        <source>The copy &quot;%1&quot; could not be read to its end: only the items before the damage are merged.

%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgSync.cpp" line="433"/>
        <source>The copy &quot;%1&quot; holds no item that is not shown.

Remove the copy?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgSync.cpp" line="445"/>
        <source>Items added from the conflict copy: %1, under (Found Items).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgSync.cpp" line="456"/>
        <source>The items of the conflict copy &quot;%1&quot; are saved in the data file now.

Remove the copy?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgSync.cpp" line="468"/>
        <source>The copy &quot;%1&quot; could not be removed: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CRepeatRuleBox</name>
    <message>
        <location filename="../src/ui/RepeatRuleBox.cpp" line="81"/>
        <source>Not understood: dates will not move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/RepeatRuleBox.cpp" line="89"/>
        <source>Repeat rules</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/RepeatRuleBox.cpp" line="90"/>
        <source>Common repeat rules (Alt+Down)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSecurityDlg</name>
    <message>
        <location filename="../res/Dialogs.cpp" line="146"/>
        <source>Security Question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="151"/>
        <source>The Answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="155"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="158"/>
        <source>I don&apos;t know the password</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSecurityOptionDlg</name>
    <message>
        <location filename="../res/Dialogs.cpp" line="126"/>
        <source>Security Option</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="130"/>
        <source>Enable Security Question </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="132"/>
        <source>My Security Question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="135"/>
        <source>The Answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="139"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="141"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CTextMeOptionDlg</name>
    <message>
        <location filename="../res/Dialogs.cpp" line="162"/>
        <source>Text Me Option</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="166"/>
        <source>Text Me</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="168"/>
        <source>Email Me</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="172"/>
        <source>Cell Phone Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="175"/>
        <source>Cell Phone Operator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="180"/>
        <source>Send through</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="182"/>
        <source>&amp;Relay</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="184"/>
        <source>&amp;My mail server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="186"/>
        <source>Relay &amp;host</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="190"/>
        <source>&amp;Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="194"/>
        <source>&amp;Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="198"/>
        <source>Se&amp;curity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="201"/>
        <source>&amp;User name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="205"/>
        <source>Pass&amp;word</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="209"/>
        <source>Send &amp;test message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="210"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="212"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeOptionDlg.cpp" line="67"/>
        <source>TLS from the start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeOptionDlg.cpp" line="67"/>
        <source>STARTTLS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeOptionDlg.cpp" line="67"/>
        <source>None (this machine only)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeOptionDlg.cpp" line="98"/>
        <source>kept in the desktop&apos;s keyring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeOptionDlg.cpp" line="139"/>
        <source>There is nobody to send to: give a cell phone number or an e-mail address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeOptionDlg.cpp" line="145"/>
        <source>This is a test message from %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeOptionDlg.cpp" line="201"/>
        <source>The password could not be kept in the desktop&apos;s keyring.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CTextMeSend</name>
    <message>
        <location filename="../src/ui/TextMeSend.cpp" line="226"/>
        <source>The relay host &quot;%1&quot; cannot be used: give a host name or address, optionally with &quot;:port&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeSend.cpp" line="231"/>
        <source>These mail server settings cannot be used: a server on another machine needs TLS or STARTTLS, and the recipient and the sender must be plain e-mail addresses.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeSend.cpp" line="237"/>
        <source>Cannot resolve the host %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeSend.cpp" line="240"/>
        <source>%1 refused the connection.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeSend.cpp" line="243"/>
        <source>Could not connect to %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeSend.cpp" line="246"/>
        <source>Timed out: %1 did not answer in time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeSend.cpp" line="249"/>
        <source>The certificate of %1 is not trusted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeSend.cpp" line="252"/>
        <source>%1 does not offer STARTTLS: choose TLS from the start, or another port.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeSend.cpp" line="257"/>
        <source>%1 refused the login (%2): check the user name and the password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeSend.cpp" line="262"/>
        <source>%1 refused the sender %2 (%3).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeSend.cpp" line="265"/>
        <source>%1 refused the recipient %2 (%3).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeSend.cpp" line="269"/>
        <source>The relay answered %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeSend.cpp" line="271"/>
        <source>The mail server answered %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeSend.cpp" line="275"/>
        <source>No password is kept for %1 at %2: type it in Options &gt; Text Me Option.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeSend.cpp" line="279"/>
        <source>The password could not be read from the desktop&apos;s keyring: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeSend.cpp" line="285"/>
        <source>The message could not be sent: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeSend.cpp" line="308"/>
        <source>Its SHA-256 fingerprint is:
%1

Trust it only when it is the one your mail server shows (ask its keeper, or look at the server).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeSend.cpp" line="315"/>
        <source>&amp;Trust This Certificate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/TextMeSend.cpp" line="317"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Cli</name>
    <message>
        <location filename="../src/cli/Cli.cpp" line="45"/>
        <source>Usage: quillkeeper-cli [--file PATH] COMMAND [OPTIONS]
Reads Quillkeeper&apos;s data file and never changes it.

Commands:
  ls [--category NAME | --deleted | --all]
                      one line per item in stored order: index, category, summary
  show INDEX... [--reveal]
                      each item as the text export writes it; passwords as ****
                      unless --reveal
  find KEYWORD        the items that Find lists, as ls prints them
  due                 the items whose next due date is near; exit status 1 when
                      there are any
  due --notify [--wait SECONDS]
                      the same items in a desktop notification instead, each
                      once a day; a click on it (within SECONDS, 600 unless
                      given) starts Quillkeeper. A locked or guarded data file
                      only says that something may be due
  export --html FILE | --text FILE
                      writes what File &gt; Export To writes

Options:
  --file PATH         read this data file
  --json              ls, show, find and due print one JSON array of items
                      (passwords as **** unless --reveal)
  --reveal            show password values
  --password-stdin    a locked data file&apos;s password is the first line of
                      standard input (otherwise it is asked on the terminal)
  --help              this text, and which data file is read
  --version           the version

Exit status: 0 done (due: nothing due), 1 due: something is due, 2 an error,
3 due --notify: no session bus or no notification server.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="153"/>
        <source>option %1 needs a value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="191"/>
        <source>--wait takes a number of seconds, not %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="206"/>
        <source>unknown option %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="213"/>
        <source>no command given</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="215"/>
        <source>unknown command %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="221"/>
        <source>%1 does not take %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="236"/>
        <source>--notify does not take %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="243"/>
        <source>--wait goes with due --notify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="247"/>
        <source>ls takes one of --category, --deleted and --all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="250"/>
        <source>export takes one of --html FILE and --text FILE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="252"/>
        <source>show needs at least one INDEX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="254"/>
        <source>find takes one KEYWORD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="256"/>
        <source>the KEYWORD is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="259"/>
        <source>unexpected argument %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="290"/>
        <source>This data file is guarded by a security question.
%1
The answer: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="309"/>
        <source>wrong password
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="312"/>
        <source>Password for %1: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="359"/>
        <source>wrong password for the data file %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="362"/>
        <source>the data file %1 is locked with a password; type it on a terminal or give it with --password-stdin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="367"/>
        <source>no password was given for the data file %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="493"/>
        <source>the data file %1 is damaged: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="498"/>
        <source>cannot read the data file %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="501"/>
        <source>there is no data file at %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="529"/>
        <source>no item %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="629"/>
        <source>the data file %1 is guarded by a security question; answer it from a terminal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="635"/>
        <source>the security question was not answered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="712"/>
        <source>no item %1 (the data file holds %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="737"/>
        <source>Try &apos;%1 --help&apos;.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="745"/>
        <source>
Data file: %1%2
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="748"/>
        <source> (not there)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="767"/>
        <source>cannot write the output: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/DesktopNotifier.cpp" line="31"/>
        <source>no notification server on the session bus: cannot show the reminder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/DesktopNotifier.cpp" line="33"/>
        <source>the notification server did not take the reminder: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/DesktopNotifier.cpp" line="44"/>
        <source>no D-Bus session bus: cannot show the reminder (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/DueReminder.cpp" line="27"/>
        <source>cannot start Quillkeeper: it is neither beside quillkeeper-cli nor on PATH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/DueReminder.cpp" line="42"/>
        <source>cannot start %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/DueReminder.cpp" line="64"/>
        <source>Something may be due</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/DueReminder.cpp" line="66"/>
        <source>The data file is locked with a password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/DueReminder.cpp" line="68"/>
        <source>The data file is guarded by a security question.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/DueReminder.cpp" line="70"/>
        <source>Open Quillkeeper to see what is due.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/DueReminder.cpp" line="91"/>
        <source>Next Due is coming</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/DueReminder.cpp" line="96"/>
        <source>Open Quillkeeper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/DueReminder.cpp" line="106"/>
        <source>cannot keep what was reminded in %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandGuard</name>
    <message>
        <location filename="../src/ui/CommandGuard.cpp" line="19"/>
        <source>There is not enough memory to complete the command.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/CommandGuard.cpp" line="24"/>
        <source>The command could not be completed.

%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/CommandGuard.cpp" line="30"/>
        <source>The command could not be completed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DesktopShortcut</name>
    <message>
        <location filename="../src/app/DesktopShortcut.h" line="8"/>
        <source>Would you like to create a shortcut on Desktop?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DueText</name>
    <message>
        <location filename="../src/app/DueText.cpp" line="10"/>
        <source> (%1, overdue)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/app/DueText.cpp" line="11"/>
        <source> (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/app/DueText.cpp" line="17"/>
        <source>... and %1 more.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileError</name>
    <message>
        <location filename="../src/store/FileError.cpp" line="57"/>
        <source>is a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/store/FileError.cpp" line="59"/>
        <source>is not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/store/FileError.cpp" line="61"/>
        <source>is locked in a version of the age format this program cannot read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/store/FileError.cpp" line="64"/>
        <source>is locked with a key, not with one password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/store/FileError.cpp" line="66"/>
        <source>is locked with a key derivation above the work factor allowed (2^22)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/store/FileError.cpp" line="70"/>
        <source>could not be opened: there is not enough memory to derive its key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/store/FileError.cpp" line="73"/>
        <source>is locked with a password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/store/FileError.cpp" line="80"/>
        <source>Permission denied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/store/FileError.cpp" line="82"/>
        <source>Operation not permitted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/store/FileError.cpp" line="84"/>
        <source>Input/output error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/store/FileError.cpp" line="86"/>
        <source>Too many levels of symbolic links</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/store/FileError.cpp" line="88"/>
        <source>A part of its path is not a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/store/FileError.cpp" line="90"/>
        <source>File name too long</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/store/FileError.cpp" line="93"/>
        <source>Too many open files</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <location filename="../res/Menus.cpp" line="30"/>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="32"/>
        <source>&amp;Revert...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="35"/>
        <source>&amp;Export To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="36"/>
        <source>&amp;Html file...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="37"/>
        <source>&amp;Text file...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="43"/>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="56"/>
        <source>Edit &amp;Category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="57"/>
        <source>&amp;Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="31"/>
        <source>&amp;Save	Ctrl+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="33"/>
        <source>&amp;Print Selected Items...	Ctrl+P</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="38"/>
        <source>Selected items as Ht&amp;ml...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="40"/>
        <source>Selected items as Te&amp;xt...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="42"/>
        <source>E&amp;xit	Ctrl+Q</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="44"/>
        <source>&amp;Add	Ctrl+N</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="45"/>
        <source>&amp;Edit	Ctrl+E</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="46"/>
        <source>&amp;Delete	Del</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="47"/>
        <source>D&amp;uplicate	Ctrl+D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="48"/>
        <source>&amp;Mark Done	Ctrl+M</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="49"/>
        <source>U&amp;ndo Done	Ctrl+Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="51"/>
        <source>Cop&amp;y Password	Ctrl+C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="52"/>
        <source>Copy First &amp;Value	Ctrl+B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="54"/>
        <source>Select A&amp;ll	Ctrl+A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="58"/>
        <source>&amp;Find...	Ctrl+F</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="59"/>
        <source>&amp;Text Me...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="60"/>
        <source>&amp;Check coming Next Due...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="62"/>
        <source>&amp;Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="63"/>
        <source>&amp;Text Me Option...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="64"/>
        <source>&amp;Security Option...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="65"/>
        <source>&amp;Password...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="67"/>
        <source>&amp;Other Options...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="68"/>
        <source>&amp;Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="69"/>
        <source>Move to &amp;Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="70"/>
        <source>Move to &amp;Right-Top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="71"/>
        <source>Move to Right-&amp;Bottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="72"/>
        <source>Move to Left-&amp;Top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="73"/>
        <source>Move to &amp;Left-Bottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="75"/>
        <source>Create &amp;Shortcut...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="76"/>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="77"/>
        <source>&amp;Contents	F1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="78"/>
        <source>Online &amp;Help...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="79"/>
        <source>&amp;About...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReminderState</name>
    <message>
        <location filename="../src/app/ReminderState.cpp" line="148"/>
        <source>cannot make the folder %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <location filename="../src/app/SingleInstance.h" line="14"/>
        <source>Quillkeeper is already running.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
