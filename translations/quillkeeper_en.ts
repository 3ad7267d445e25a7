<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CAboutDlg</name>
    <message>
        <location filename="../res/Dialogs.cpp" line="74"/>
        <source>About Quillkeeper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="79"/>
        <source>Quillkeeper Version %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="81"/>
        <source>Copyright (C) 2026 Tarnwick Software</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="83"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CEditCategoryDlg</name>
    <message>
        <location filename="../res/Dialogs.cpp" line="88"/>
        <source>Edit Category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="91"/>
        <source>Category 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="94"/>
        <source>Category 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="97"/>
        <source>Category 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="100"/>
        <source>Category 4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="103"/>
        <source>Category 5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="106"/>
        <source>Category 6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="109"/>
        <source>Category 7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="112"/>
        <source>Category 8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="115"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="117"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CEditItemDlg</name>
    <message>
        <location filename="../res/Dialogs.cpp" line="40"/>
        <source>Item Detail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="43"/>
        <source>Category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="46"/>
        <source>Summary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="50"/>
        <source>Next Due Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="62"/>
        <source>Created Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="67"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="69"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CFindDlg</name>
    <message>
        <location filename="../res/Dialogs.cpp" line="206"/>
        <source>Find</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="210"/>
        <source>Keyword</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="211"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="213"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CItemListModel</name>
    <message>
        <location filename="../src/ui/ItemListModel.cpp" line="84"/>
        <source>Category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/ItemListModel.cpp" line="84"/>
        <source>Summary</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>COtherOptionsDlg</name>
    <message>
        <location filename="../res/Dialogs.cpp" line="180"/>
        <source>Other Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="184"/>
        <source>Data Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="186"/>
        <source>Save in the folder that Quillkeeper.exe resides.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="190"/>
        <source>Save in the folder that I like.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="194"/>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="197"/>
        <source>Launch Quillkeeper when the computer starts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="199"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="201"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/OtherOptionsDlg.cpp" line="42"/>
        <source>Please select the folder to save your data.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CPreviewPane</name>
    <message>
        <location filename="../src/ui/PreviewPane.cpp" line="187"/>
        <source>Items %1 to %2 of the %3 selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/PreviewPane.cpp" line="192"/>
        <source>First</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/PreviewPane.cpp" line="192"/>
        <source>Previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/PreviewPane.cpp" line="194"/>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/PreviewPane.cpp" line="194"/>
        <source>Last</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/PreviewPane.cpp" line="264"/>
        <source>Preparing the selected items for printing...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/PreviewPane.cpp" line="265"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CQuillkeeperDlg</name>
    <message>
        <location filename="../res/Dialogs.cpp" line="19"/>
        <source>Quillkeeper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="22"/>
        <source>&amp;Add...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="27"/>
        <source>Category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="30"/>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="32"/>
        <source>&amp;Edit...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="35"/>
        <source>&amp;Text Me...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgExport.cpp" line="27"/>
        <source>Html file (*.htm);;All Files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgExport.cpp" line="28"/>
        <source>Completed! Would you like to open the HTML file now?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgExport.cpp" line="30"/>
        <source>Text file (*.txt);;All Files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgExport.cpp" line="31"/>
        <source>Completed! Would you like to open the Text file now?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgExport.cpp" line="53"/>
        <source>Save As</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlg.cpp" line="74"/>
        <source>The changes that were not saved when Quillkeeper was last ended are kept in &quot;%1&quot;.

To use them, close Quillkeeper and put that file in place of the data file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlg.cpp" line="251"/>
        <source>%1

The changes were not saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlg.cpp" line="263"/>
        <source>Do you really want to revert all changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlg.cpp" line="300"/>
        <source>The data file could not be read to its end. A copy of it as it was found is kept as &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlg.cpp" line="304"/>
        <source>The data file could not be read to its end, and no copy of it could be made beside it. Saving will replace it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlg.cpp" line="358"/>
        <location filename="../src/ui/QuillkeeperDlgOptions.cpp" line="103"/>
        <source>Would you like to save the changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgCommands.cpp" line="19"/>
        <source>(Found Items)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgCommands.cpp" line="91"/>
        <source>Next Due is coming:

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgCommands.cpp" line="104"/>
        <source>... and %1 more.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgCommands.cpp" line="108"/>
        <source>No next due is coming soon :)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgCommands.cpp" line="142"/>
        <source>No record found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgList.cpp" line="18"/>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgList.cpp" line="19"/>
        <source>(Deleted Items)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgList.cpp" line="47"/>
        <source>(%1 more categories not shown)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgList.cpp" line="115"/>
        <source>&amp;Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgList.cpp" line="118"/>
        <source>Un&amp;delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgTextMe.cpp" line="64"/>
        <source>Sending...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgTextMe.cpp" line="65"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgTextMe.cpp" line="143"/>
        <source>You are about to send your memo to:

&quot;%1&quot;

Continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgTextMe.cpp" line="179"/>
        <source>Done!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/QuillkeeperDlgTextMe.cpp" line="181"/>
        <source>Fail...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSecurityDlg</name>
    <message>
        <location filename="../res/Dialogs.cpp" line="142"/>
        <source>Security Question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="147"/>
        <source>The Answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="151"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="154"/>
        <source>I don&apos;t know the password</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CSecurityOptionDlg</name>
    <message>
        <location filename="../res/Dialogs.cpp" line="122"/>
        <source>Security Option</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="126"/>
        <source>Enable Security Question </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="128"/>
        <source>My Security Question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="131"/>
        <source>The Answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="135"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="137"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CTextMeOptionDlg</name>
    <message>
        <location filename="../res/Dialogs.cpp" line="158"/>
        <source>Text Me Option</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="162"/>
        <source>Text Me</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="164"/>
        <source>Email Me</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="168"/>
        <source>Cell Phone Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="171"/>
        <source>Cell Phone Operator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="173"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Dialogs.cpp" line="175"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Cli</name>
    <message>
        <location filename="../src/cli/Cli.cpp" line="44"/>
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
  export --html FILE | --text FILE
                      writes what File &gt; Export To writes

Options:
  --file PATH         read this data file
  --json              ls, show, find and due print one JSON array of items
                      (passwords as **** unless --reveal)
  --reveal            show password values
  --help              this text, and which data file is read
  --version           the version

Exit status: 0 done (due: nothing due), 1 due: something is due, 2 an error.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="141"/>
        <source>option %1 needs a value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="178"/>
        <source>unknown option %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="185"/>
        <source>no command given</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="187"/>
        <source>unknown command %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="192"/>
        <source>%1 does not take %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="205"/>
        <source>ls takes one of --category, --deleted and --all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="208"/>
        <source>export takes one of --html FILE and --text FILE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="210"/>
        <source>show needs at least one INDEX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="212"/>
        <source>find takes one KEYWORD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="214"/>
        <source>the KEYWORD is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="217"/>
        <source>unexpected argument %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="248"/>
        <source>This data file is guarded by a security question.
%1
The answer: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="390"/>
        <source>the data file %1 is damaged: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="398"/>
        <source>there is no data file at %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="402"/>
        <source>%1 is not a data file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="425"/>
        <source>no item %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="518"/>
        <source>the data file %1 is guarded by a security question; answer it from a terminal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="524"/>
        <source>the security question was not answered</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="547"/>
        <source>no item %1 (the data file holds %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="571"/>
        <source>Try &apos;%1 --help&apos;.
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="579"/>
        <source>
Data file: %1%2
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="582"/>
        <source> (not there)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/cli/Cli.cpp" line="601"/>
        <source>cannot write the output: %1</source>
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
        <location filename="../src/ui/CommandGuard.cpp" line="23"/>
        <source>The command could not be completed.

%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ui/CommandGuard.cpp" line="27"/>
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
    <name>Menu</name>
    <message>
        <location filename="../res/Menus.cpp" line="24"/>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="25"/>
        <source>&amp;Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="26"/>
        <source>&amp;Revert...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="27"/>
        <source>&amp;Print Selected Items...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="29"/>
        <source>&amp;Export To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="30"/>
        <source>&amp;Html file...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="31"/>
        <source>&amp;Text file...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="32"/>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="33"/>
        <location filename="../res/Menus.cpp" line="35"/>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="34"/>
        <source>&amp;Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="36"/>
        <source>&amp;Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="37"/>
        <source>D&amp;uplicate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="38"/>
        <source>Edit &amp;Category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="39"/>
        <source>&amp;Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="40"/>
        <source>&amp;Find...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="41"/>
        <source>&amp;Text Me...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="42"/>
        <source>&amp;Check coming Next Due...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="44"/>
        <source>&amp;Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="45"/>
        <source>&amp;Text Me Option...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="46"/>
        <source>&amp;Security Option...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="48"/>
        <source>&amp;Other Options...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="49"/>
        <source>&amp;Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="50"/>
        <source>Move to &amp;Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="51"/>
        <source>Move to &amp;Right-Top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="52"/>
        <source>Move to Right-&amp;Bottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="53"/>
        <source>Move to Left-&amp;Top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="54"/>
        <source>Move to &amp;Left-Bottom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="56"/>
        <source>Create &amp;Shortcut...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="57"/>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="58"/>
        <source>Online &amp;Help...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../res/Menus.cpp" line="59"/>
        <source>&amp;About...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <location filename="../src/app/SingleInstance.h" line="9"/>
        <source>Quillkeeper is already running.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
