// Resource.cpp: the dialog templates, strings and icon of the program.
//
// Dialog units: the main dialog's 9-point SimSun makes one unit 1.5 pixels each way; the about box
// and the syntax-tree window use 8-point MS Shell Dlg (1.5 across, 1.625 down). The controls of
// the main dialog's first two pages stand where their page layouts put them; those of the third
// page start below the visible part of the 700-pixel-high window, until the page is first shown.
#include "ui/Resource.h"

#include "platform/Resources.h"

namespace {
// Static, icon and group-box controls get this style: visible only, so they have no border and are
// not tab stops.
const DWORD kChild = WS_VISIBLE;
// Edit, rich-edit and tree controls get this style: visible, bordered and reachable with Tab. Each
// entry adds its own multi-line, scroll or disabled flags on top.
const DWORD kEdit = WS_VISIBLE | WS_BORDER | WS_TABSTOP;
// Buttons, the tab control and the combo box get this style: visible tab stops without a border.
const DWORD kButton = WS_VISIBLE | WS_TABSTOP;

// Icon 128: the application's icon.
const char* const kMainIcon[] = {"32 32 4 1",
                                 "  c None",
                                 "b c #1E5AA8",
                                 "w c #FFFFFF",
                                 "o c #FF8C00",
                                 "                                ",
                                 "  bbbbbbbbbbbbbbbbbbbbbbbbbbbb  ",
                                 " bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb ",
                                 " bbbbbbbbbbbbbbbbbbbbbbbbbooobb ",
                                 " bbbbbbbbbbbbbbbbbbbbbbbbbooobb ",
                                 " bbbbbbbbbbbbbbbbbbbbbbbbbooobb ",
                                 " bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb ",
                                 " bbbbbbwwwwwwwwwwwwwwwwwwwbbbbb ",
                                 " bbbbbbwwwwwwwwwwwwwwwwwwwbbbbb ",
                                 " bbbbbbwwwwwwwwwwwwwwwwwwwbbbbb ",
                                 " bbbbbbbbbbbbbbbbbbbbbwwwbbbbbb ",
                                 " bbbbbbbbbbbbbbbbbbbwwwwbbbbbbb ",
                                 " bbbbbbbbbbbbbbbbbbwwwwbbbbbbbb ",
                                 " bbbbbbbbbbbbbbbbbwwwwbbbbbbbbb ",
                                 " bbbbbbbbbbbbbbbbwwwwbbbbbbbbbb ",
                                 " bbbbbbbbbbbbbbbwwwbbbbbbbbbbbb ",
                                 " bbbbbbbbbbbbbbwwwbbbbbbbbbbbbb ",
                                 " bbbbbbbbbbbbbwwwbbbbbbbbbbbbbb ",
                                 " bbbbbbbbbbbwwwwbbbbbbbbbbbbbbb ",
                                 " bbbbbbbbbbwwwwbbbbbbbbbbbbbbbb ",
                                 " bbbbbbbbbwwwwbbbbbbbbbbbbbbbbb ",
                                 " bbbbbbbbwwwwbbbbbbbbbbbbbbbbbb ",
                                 " bbbbbbbwwwbbbbbbbbbbbbbbbbbbbb ",
                                 " bbbbbbwwwwwwwwwwwwwwwwwwwbbbbb ",
                                 " bbbbbbwwwwwwwwwwwwwwwwwwwbbbbb ",
                                 " bbbbbbwwwwwwwwwwwwwwwwwwwbbbbb ",
                                 " bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb ",
                                 " bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb ",
                                 " bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb ",
                                 " bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb ",
                                 "  bbbbbbbbbbbbbbbbbbbbbbbbbbbb  ",
                                 "                                "};

// The about box is 235 by 55 units in 8-point MS Shell Dlg, about 352 by 89 pixels at 1.5 by
// 1.625. Its icon control shows icon IDR_MAINFRAME, registered below. IDOK is the default button,
// and WS_GROUP starts a new tab group at it.
const DialogTemplate kAboutBox = {
    IDD_ABOUTBOX,
    L"\u5173\u4E8E Zelkora",
    235,
    55,
    L"MS Shell Dlg",
    8,
    WS_SYSMENU | WS_CAPTION,
    {
        {ControlKind::Icon, -1, L"", 11, 14, 21, 20, kChild, IDR_MAINFRAME},
        {ControlKind::Static, -1, L"Zelkora 1.0 \u7248", 42, 14, 114, 8, kChild | SS_NOPREFIX},
        {ControlKind::Static, -1,
         L"\u5E26\u8BA1\u6570\u5668\u7684\u6B63\u5219\u8868\u8FBE\u5F0F\u786E\u5B9A\u6027\u5DE5"
         L"\u4F5C\u53F0",
         42, 26, 130, 8, kChild | SS_NOPREFIX},
        {ControlKind::PushButton, IDOK, L"\u786E\u5B9A", 178, 7, 50, 16,
         kButton | BS_DEFPUSHBUTTON | WS_GROUP},
    }};

// Pages one and two share one rectangle: both group boxes sit at 11,23 and are 574 by 407, and
// every control is WS_VISIBLE. Which page shows therefore depends on the tab handling, not on this
// table. Page three starts at y 490, below the tab control's lower edge at 7 + 430 = 437. IDOK is
// Check Determinism and the default button. The four batch result edits are WS_DISABLED, so they
// only display text.
const DialogTemplate kMainDialog = {
    IDD_MYZELKORA_DIALOG,
    L"BIVO",
    998,
    773,
    L"SimSun",
    9,
    WS_SYSMENU | WS_CAPTION | WS_VISIBLE,
    {
        {ControlKind::TabControl, IDC_TAB, L"", 7, 7, 584, 430, kButton},
        // Page 1: single expression.
        {ControlKind::GroupBox, IDC_GROUP_SINGLE, L"Test Single Expression", 11, 23, 574, 407,
         kChild},
        {ControlKind::Static, IDC_STATIC_INPUT, L"Input a regular expression", 13, 42, 71, 20,
         kChild | SS_CENTER},
        {ControlKind::Edit, IDC_EXPRESSION, L"", 87, 37, 364, 27,
         kEdit | ES_MULTILINE | ES_AUTOHSCROLL | WS_HSCROLL},
        {ControlKind::PushButton, IDOK, L"Check Determinism", 453, 37, 59, 27,
         kButton | BS_DEFPUSHBUTTON | BS_MULTILINE},
        {ControlKind::PushButton, IDC_SHOW_SYNTAX_TREE, L"Show Syntax Tree", 512, 37, 43, 27,
         kButton | BS_MULTILINE},
        {ControlKind::PushButton, IDC_CLEAR, L"Clear", 555, 37, 27, 27, kButton},
        {ControlKind::PushButton, IDC_HELP_BUTTON, L"Help", 555, 403, 27, 23, kButton},
        {ControlKind::RichEdit, IDC_RICH_RESULT, L"", 13, 67, 569, 337,
         kEdit | ES_MULTILINE | WS_HSCROLL | WS_VSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL},
        // Page 2: batch test.
        {ControlKind::GroupBox, IDC_GROUP_BATCH, L"Batch Test Result", 11, 23, 574, 407, kChild},
        {ControlKind::Static, IDC_STATIC_FILE, L"Select Batch Process File", 13, 43, 97, 13,
         kChild},
        {ControlKind::Edit, IDC_FILE_PATH, L"", 93, 37, 417, 20, kEdit | ES_AUTOHSCROLL},
        {ControlKind::PushButton, IDC_BROWSE, L"...", 510, 37, 17, 20, kButton},
        {ControlKind::PushButton, IDC_TEST_BATCH, L"Test Batch Expressions", 530, 37, 53, 20,
         kButton | BS_MULTILINE},
        {ControlKind::Static, IDC_STATIC_TOTAL, L"Number of Total Expressions", 13, 63, 571, 7,
         kChild},
        {ControlKind::Static, IDC_STATIC_SEMANTIC, L"result of semantic", 13, 73, 571, 10, kChild},
        {ControlKind::Edit, IDC_RESULT_SEMANTIC, L"", 13, 87, 571, 73,
         kEdit | ES_MULTILINE | WS_DISABLED},
        {ControlKind::Static, IDC_STATIC_DETERM_C, L"result of deterministic_c", 13, 163, 571, 10,
         kChild},
        {ControlKind::Edit, IDC_RESULT_DETERM_C, L"", 13, 177, 569, 73,
         kEdit | ES_MULTILINE | WS_DISABLED},
        {ControlKind::Static, IDC_STATIC_DETERM_PL, L"result of deterministicpl", 13, 253, 571, 10,
         kChild},
        {ControlKind::Edit, IDC_RESULT_DETERM_PL, L"", 13, 267, 571, 73,
         kEdit | ES_MULTILINE | WS_DISABLED},
        {ControlKind::Static, IDC_STATIC_DETERM, L"result of deterministic", 13, 343, 571, 10,
         kChild},
        {ControlKind::Edit, IDC_RESULT_DETERM, L"", 13, 357, 571, 60,
         kEdit | ES_MULTILINE | WS_DISABLED},
        // Page 3: equivalence of two languages (below the visible area until first shown).
        {ControlKind::GroupBox, IDC_GROUP_EQUIV, L"Test equivalence", 11, 490, 574, 260, kChild},
        {ControlKind::Static, IDC_STATIC_LANG1, L"Language1", 13, 510, 71, 20, kChild},
        {ControlKind::Edit, IDC_LANG1, L"", 87, 505, 494, 27, kEdit | ES_AUTOHSCROLL},
        {ControlKind::Static, IDC_STATIC_LANG2, L"Language2", 13, 540, 71, 20, kChild},
        {ControlKind::Edit, IDC_LANG2, L"", 87, 535, 494, 27, kEdit | ES_AUTOHSCROLL},
        {ControlKind::PushButton, IDC_TEST_LANGUAGE, L"Test Language", 467, 567, 114, 20, kButton},
    }};

// CBS_SORT orders the combo's items alphabetically. "Non-deterministic subtree" therefore sorts
// before "The whole tree", so index 0 is the subtree and index 1 is the whole tree. This matches
// SetCurSel(0) in FillTree and the test's choice of item 1. The combo's height of 74 units
// includes its dropped-down list. IDCANCEL is the Close button.
const DialogTemplate kSyntaxTree = {
    IDD_SYNTAXTREE,
    L"SyntaxTree",
    641,
    414,
    L"MS Shell Dlg",
    8,
    WS_SYSMENU | WS_CAPTION | WS_MAXIMIZEBOX,
    {
        {ControlKind::Static, IDC_VERDICT, L"Static", 7, 12, 621, 19, kChild},
        {ControlKind::Static, -1, L"The expression:", 19, 34, 59, 23, kChild},
        {ControlKind::RichEdit, IDC_EXPR_PANE, L"", 88, 33, 542, 54,
         kEdit | ES_MULTILINE | WS_HSCROLL | ES_AUTOHSCROLL},
        {ControlKind::Static, IDC_STATIC_GENERATED, L"An autogenerated deterministic expression:",
         16, 109, 67, 34, kChild},
        {ControlKind::RichEdit, IDC_GENERATED, L"", 89, 100, 541, 44,
         kEdit | ES_MULTILINE | WS_HSCROLL | ES_AUTOHSCROLL},
        {ControlKind::Static, IDC_TREE_TITLE, L"Syntax Tree", 14, 154, 525, 27, kChild},
        {ControlKind::ComboBox, IDC_TREE_MODE, L"", 506, 170, 123, 74,
         kButton | CBS_DROPDOWNLIST | CBS_SORT},
        {ControlKind::TreeView, IDC_SYNTAX_TREE, L"", 12, 185, 620, 194,
         kEdit | WS_HSCROLL | WS_VSCROLL | TVS_SHOWSELALWAYS},
        {ControlKind::PushButton, IDC_HINT, L"Hint", 532, 380, 50, 18, kButton},
        {ControlKind::PushButton, IDCANCEL, L"Close", 584, 380, 50, 18, kButton},
    }};
}  // namespace

// Every dialog constructor calls this before its template is needed, for example CAboutDlg and
// Show_SyntaxTree.
void RegisterZelkoraResources() {
  // The function-local flag lets only the first call register anything, so building several
  // dialogs, or one dialog several times, registers each template once.
  static bool done = false;
  if (done) return;
  done = true;
  // The templates are passed by address; they are namespace-level constants, so they outlive every
  // dialog that uses them.
  AfxRegisterDialogTemplate(&kAboutBox);
  AfxRegisterDialogTemplate(&kMainDialog);
  AfxRegisterDialogTemplate(&kSyntaxTree);
  AfxRegisterStringResource(IDS_ABOUTBOX, L"\u3001");
  // The about box's icon control and the main frame both refer to this icon by IDR_MAINFRAME
  // (128).
  AfxRegisterIconResource(IDR_MAINFRAME, kMainIcon);
}
