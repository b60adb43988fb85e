// ZelkoraDlg.cpp: the main dialog's frame: construction, start-up, the three page layouts and the
// switching between them, the about box, the icon, Clear, Help, the expression box's horizontal
// scroll bar, and the text conversions.
#include "ui/ZelkoraDlg.h"

#include <cstddef>
#include <cwchar>

#include "ui/About_Dlg.h"
#include "ui/Pane_Format.h"
#include "ui/Show_SyntaxTree.h"
#include "ui/Text_Conversion.h"

namespace {
// Where a page puts one control, in the dialog's client coordinates, and the text it gives it
// (null keeps the control's text).
struct Page_Place {
  // The control to place; PlaceControls calls its window methods, so it must already be bound to
  // its window, which CDialog::OnInitDialog does through DoDataExchange before any page is laid
  // out.
  CWnd* wnd;
  // A full rectangle, not a size: the pages give fixed left and top edges and derive right and
  // bottom from the tab's client size, so only the far edges follow W and H.
  int left, top, right, bottom;
  const wchar_t* text;
};

// Gives every control of a page its text and place, then shows or hides it.
template <std::size_t N>
void PlaceControls(const Page_Place (&places)[N], int nCmdShow) {
  // Text is set before the move and the show, so a control that appears already carries its page's
  // text at its page's place.
  for (const Page_Place& p : places) {
    if (p.text) p.wnd->SetWindowText(p.text);
    // Every control is moved even when nCmdShow is SW_HIDE, so hiding a page also lays it out.
    p.wnd->MoveWindow(CRect(p.left, p.top, p.right, p.bottom), TRUE);
    p.wnd->ShowWindow(nCmdShow);
  }
}
}  // namespace

// IDOK goes to the determinism check rather than CDialog::OnOK, so Enter on the default button
// runs the check and does not close the dialog; IDCANCEL still closes it through
// OnBnClickedCancel.
BEGIN_MESSAGE_MAP(CMyZelkoraDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDOK, &CMyZelkoraDlg::OnBnClickedCheckDeterminism)
ON_BN_CLICKED(IDC_BROWSE, &CMyZelkoraDlg::OnBnClickedBrowse)
ON_BN_CLICKED(IDC_TEST_BATCH, &CMyZelkoraDlg::OnBnClickedTestBatch)
ON_BN_CLICKED(IDCANCEL, &CMyZelkoraDlg::OnBnClickedCancel)
ON_BN_CLICKED(IDC_SHOW_SYNTAX_TREE, &CMyZelkoraDlg::OnBnClickedShowSyntaxTree)
ON_NOTIFY(TCN_SELCHANGE, IDC_TAB, &CMyZelkoraDlg::OnTcnSelchangeTab)
ON_BN_CLICKED(IDC_CLEAR, &CMyZelkoraDlg::OnBnClickedClear)
ON_EN_CHANGE(IDC_EXPRESSION, &CMyZelkoraDlg::OnEnChangeExpression)
ON_NOTIFY(EN_LINK, IDC_RICH_RESULT, &CMyZelkoraDlg::OnEnLinkResult)
ON_BN_CLICKED(IDC_HELP_BUTTON, &CMyZelkoraDlg::OnBnClickedHelp)
ON_BN_CLICKED(IDC_TEST_LANGUAGE, &CMyZelkoraDlg::OnBnClickedTestLanguage)
END_MESSAGE_MAP()

CMyZelkoraDlg::CMyZelkoraDlg(CWnd* pParent)
    : CDialog(IDD_MYZELKORA_DIALOG, pParent),
      m_pConflictRec(nullptr),
      m_pStarChecker(nullptr),
      m_pSyntaxTreeDlg(nullptr),
      m_nExamplePos1(0),
      m_nExamplePos2(0),
      m_nBranchPos(0),
      m_pszCounterExample(nullptr),
      m_nExampleFailure(0),
      m_pOccNumbers(nullptr),
      m_nSubexprLangState(0),
      m_nSubexprFailure(0),
      m_nReason(-1),
      m_hIcon(nullptr),
      m_nOccCounter(0),
      m_nVisibleChars(0) {
  RegisterZelkoraResources();
  // The nine formats are filled here, before any window exists; the report colouring selects them
  // by digit through FormatOfDigit. m_cfSubscript gets the smallest size, 169, against 324 for the
  // other Kai formats and 400 for the Li formats.
  FillFormat(m_cfColor0, 400, RGB(0, 100, 255), kLiShu);
  FillFormat(m_cfColor1, 400, RGB(200, 0, 255), kLiShu);
  FillFormat(m_cfColor2, 400, RGB(200, 100, 0), kLiShu);
  FillFormat(m_cfColor3, 400, RGB(0, 0, 255), kLiShu);
  FillFormat(m_cfDefault, 324, RGB(0, 0, 0), kKaiShu);
  FillFormat(m_cfColor5, 324, RGB(255, 97, 0), kKaiShu);
  FillFormat(m_cfColor6, 324, RGB(138, 43, 226), kKaiShu);
  FillFormat(m_cfSubscript, 169, RGB(138, 43, 226), kKaiShu);
  FillFormat(m_cfColor8, 324, RGB(135, 38, 87), kKaiShu);
  // Without an application object the icon is found by AfxFindIconResource instead of
  // CWinApp::LoadIcon.
  m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : AfxFindIconResource(IDR_MAINFRAME);
  // InitInstance makes the same call; repeating it here lets the dialog be built without that
  // start-up, since the rich edit's class must exist before DoModal creates the template's
  // controls.
  AfxInitRichEdit2();
}

CMyZelkoraDlg::~CMyZelkoraDlg() {
  // The syntax-tree window is made on first use and owned by this dialog; when it was never made
  // the pointer is still null and the delete does nothing.
  delete m_pSyntaxTreeDlg;
  m_pSyntaxTreeDlg = nullptr;
}

void CMyZelkoraDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_RESULT_DETERM, m_strResultDeterm);
  DDX_Text(pDX, IDC_RESULT_DETERM_C, m_strResultDetermC);
  DDX_Text(pDX, IDC_RESULT_DETERM_PL, m_strResultDetermPl);
  DDX_Text(pDX, IDC_RESULT_SEMANTIC, m_strResultSemantic);
  DDX_Text(pDX, IDC_FILE_PATH, m_strFile);
  DDX_Text(pDX, IDC_EXPRESSION, m_strExpr);
  DDX_Text(pDX, IDC_LANG1, m_strLang1);
  DDX_Text(pDX, IDC_LANG2, m_strLang2);
  DDX_Control(pDX, IDC_RICH_RESULT, m_richResult);
  DDX_Control(pDX, IDC_TAB, m_tab);
  DDX_Control(pDX, IDC_GROUP_SINGLE, m_groupSingle);
  DDX_Control(pDX, IDC_STATIC_INPUT, m_staticInput);
  DDX_Control(pDX, IDC_EXPRESSION, m_editExpr);
  DDX_Control(pDX, IDOK, m_btnCheck);
  DDX_Control(pDX, IDC_SHOW_SYNTAX_TREE, m_btnSyntaxTree);
  DDX_Control(pDX, IDC_CLEAR, m_btnClear);
  DDX_Control(pDX, IDC_HELP_BUTTON, m_btnHelp);
  DDX_Control(pDX, IDC_GROUP_BATCH, m_groupBatch);
  DDX_Control(pDX, IDC_STATIC_FILE, m_staticFile);
  DDX_Control(pDX, IDC_FILE_PATH, m_editFile);
  DDX_Control(pDX, IDC_BROWSE, m_btnBrowse);
  DDX_Control(pDX, IDC_TEST_BATCH, m_btnTestBatch);
  DDX_Control(pDX, IDC_STATIC_TOTAL, m_staticTotal);
  DDX_Control(pDX, IDC_STATIC_SEMANTIC, m_staticSemantic);
  DDX_Control(pDX, IDC_RESULT_SEMANTIC, m_editSemantic);
  DDX_Control(pDX, IDC_STATIC_DETERM_C, m_staticDetermC);
  DDX_Control(pDX, IDC_RESULT_DETERM_C, m_editDetermC);
  DDX_Control(pDX, IDC_STATIC_DETERM_PL, m_staticDetermPl);
  DDX_Control(pDX, IDC_RESULT_DETERM_PL, m_editDetermPl);
  DDX_Control(pDX, IDC_STATIC_DETERM, m_staticDeterm);
  DDX_Control(pDX, IDC_RESULT_DETERM, m_editDeterm);
  DDX_Control(pDX, IDC_GROUP_EQUIV, m_groupEquiv);
  DDX_Control(pDX, IDC_STATIC_LANG1, m_staticLang1);
  DDX_Control(pDX, IDC_LANG1, m_editLang1);
  DDX_Control(pDX, IDC_STATIC_LANG2, m_staticLang2);
  DDX_Control(pDX, IDC_LANG2, m_editLang2);
  DDX_Control(pDX, IDC_TEST_LANGUAGE, m_btnTestLanguage);
}

BOOL CMyZelkoraDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which binds every control member used below.
  CDialog::OnInitDialog();

  // The about box's entry at the end of the window menu.
  CMenu* pSysMenu = GetSystemMenu(FALSE);
  // No window menu, or an empty IDS_ABOUTBOX string, leaves the menu unchanged and the about box
  // out of reach.
  if (pSysMenu != nullptr) {
    CString strAboutMenu;
    strAboutMenu.LoadString(IDS_ABOUTBOX);
    if (!strAboutMenu.IsEmpty()) {
      pSysMenu->AppendMenu(MF_SEPARATOR);
      // Choosing this entry sends IDM_ABOUTBOX to OnSysCommand.
      pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
    }
  }

  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);

  m_richResult.SetDefaultCharFormat(m_cfDefault);

  // Tab indices 0, 1 and 2 are the cases of OnTcnSelchangeTab; a tab inserted elsewhere would need
  // a case there.
  m_tab.InsertItem(0, L"Single Expression");
  m_tab.InsertItem(1, L"Batch Test");
  m_tab.InsertItem(2, L"Test equivalence of language");

  // The third page is neither laid out nor hidden here: its controls keep their template places,
  // below the visible part of the window, until its tab is first chosen.
  ShowSinglePage(SW_SHOWNORMAL);
  ShowBatchPage(SW_HIDE);
  // SetCurSel sends no TCN_SELCHANGE, which is why the pages are shown and hidden by hand above.
  m_tab.SetCurSel(0);

  m_richResult.SetReadOnly(TRUE);
  m_editFile.SetReadOnly(TRUE);

  CRect rcExpr;
  m_editExpr.GetClientRect(&rcExpr);
  // Measured after ShowSinglePage, so it reflects the page-1 place rather than the template's:
  // with W = 876 the box spans 130 to 676, about 546 pixels, giving roughly 91 characters at the
  // assumed 6 pixels each.
  m_nVisibleChars = rcExpr.Width() / 6;
  m_editExpr.ShowScrollBar(SB_HORZ, FALSE);

  // Resizing the dialog does not resize the tab, so the layout computed from the tab above stays
  // as it is.
  MoveWindow(200, 100, 900, 700);
  ShowWindow(SW_SHOW);
  UpdateWindow();
  return TRUE;
}

// ---- page layout ------------------------------------------------------------------------------
// Each page places its controls relative to the tab's client size W x H (876 x 645 with the
// dialog's font), reading the result as coordinates of the dialog's client area.

void CMyZelkoraDlg::ShowSinglePage(int nCmdShow) {
  // The client rectangle starts at (0, 0), so its right and bottom are the width and height.
  CRect rc;
  m_tab.GetClientRect(&rc);
  const int W = rc.right, H = rc.bottom;
  // With W = 876 the top row of page 1 is the expression box at 130 to 676, then Check at 680 to
  // 768, Show Syntax Tree at 768 to 833 and Clear at 833 to 874.
  const Page_Place places[] = {
      {&m_richResult, 20, 100, W - 2, H - 40, nullptr},
      {&m_groupSingle, 17, 35, W + 2, H, nullptr},
      {&m_editExpr, 130, 55, W - 200, H - 550, nullptr},
      {&m_btnCheck, 680, 55, W - 108, H - 550, nullptr},
      {&m_btnSyntaxTree, 768, 55, W - 43, H - 550, nullptr},
      {&m_btnClear, 833, 55, W - 2, H - 550, nullptr},
      {&m_staticInput, 20, 63, W - 750, H - 552, L"Input a regular expression:"},
      {&m_btnHelp, 833, 605, W - 2, H - 5, nullptr},
  };
  PlaceControls(places, nCmdShow);
}

void CMyZelkoraDlg::ShowBatchPage(int nCmdShow) {
  CRect rc;
  m_tab.GetClientRect(&rc);
  const int W = rc.right, H = rc.bottom;
  // With H = 645 the four result boxes stack at 130 to 240, 265 to 375, 400 to 510 and 535 to 625,
  // each under its label.
  const Page_Place places[] = {
      {&m_groupBatch, 17, 35, W + 2, H, nullptr},
      {&m_editFile, 140, 55, W - 110, H - 560, nullptr},
      {&m_btnBrowse, 765, 55, W - 85, H - 560, nullptr},
      {&m_btnTestBatch, 795, 55, W - 2, H - 560, nullptr},
      {&m_staticFile, 20, 65, W - 710, H - 560, L"Select Process File:"},
      {&m_staticTotal, 20, 95, W, H - 540, L"Number of Total Expressions: 0"},
      {&m_staticSemantic, 20, 110, W, H - 520, L"result of semantic"},
      {&m_editSemantic, 20, 130, W, H - 405, nullptr},
      {&m_staticDetermC, 20, 245, W, H - 385, L"result of deterministic_c"},
      {&m_editDetermC, 20, 265, W - 2, H - 270, nullptr},
      {&m_staticDetermPl, 20, 380, W, H - 250, L"result of deterministicpl"},
      {&m_editDetermPl, 20, 400, W, H - 135, nullptr},
      {&m_staticDeterm, 20, 515, W, H - 115, L"result of deterministic"},
      {&m_editDeterm, 20, 535, W, H - 20, nullptr},
  };
  PlaceControls(places, nCmdShow);
}

void CMyZelkoraDlg::ShowEquivalencePage(int nCmdShow) {
  CRect rc;
  m_tab.GetClientRect(&rc);
  const int W = rc.right, H = rc.bottom;
  const Page_Place places[] = {
      {&m_groupEquiv, 17, 35, W + 2, H, nullptr},
      {&m_editLang1, 130, 55, W - 5, H - 550, nullptr},
      {&m_editLang2, 130, 100, W - 5, H - 500, nullptr},
      {&m_staticLang1, 20, 63, W - 750, H - 552, L"regular expression 1:"},
      {&m_staticLang2, 20, 113, W - 750, H - 502, L"regular expression 2:"},
      {&m_btnTestLanguage, 700, 150, W - 5, H - 465, nullptr},
  };
  PlaceControls(places, nCmdShow);
}

// Each case shows one page and hides the other two; because hiding also moves, the first switch
// away from page 1 also lays out page 3 from its template places.
void CMyZelkoraDlg::OnTcnSelchangeTab(NMHDR*, LRESULT* pResult) {
  switch (m_tab.GetCurSel()) {
    case 0:
      ShowSinglePage(SW_SHOWNORMAL);
      ShowBatchPage(SW_HIDE);
      ShowEquivalencePage(SW_HIDE);
      break;
    case 1:
      ShowSinglePage(SW_HIDE);
      ShowBatchPage(SW_SHOWNORMAL);
      ShowEquivalencePage(SW_HIDE);
      break;
    case 2:
      ShowSinglePage(SW_HIDE);
      ShowBatchPage(SW_HIDE);
      ShowEquivalencePage(SW_SHOWNORMAL);
      break;
    default:
      break;
  }
  *pResult = 0;
}

// ---- window menu, icon, end -------------------------------------------------------------------

void CMyZelkoraDlg::OnSysCommand(UINT nID, LPARAM lParam) {
  // The system keeps the low four bits of a window-menu command for itself, so they are masked off
  // before comparing.
  if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg dlgAbout;
    dlgAbout.DoModal();
  } else {
    CDialog::OnSysCommand(nID, lParam);
  }
}

void CMyZelkoraDlg::OnPaint() {
  if (IsIconic()) {
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, 0, 0);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    // Centres the icon in a minimized window: a 36-pixel client with a 32-pixel icon gives x = (36
    // - 32 + 1) / 2 = 2.
    const int x = (rect.Width() - cxIcon + 1) / 2;
    const int y = (rect.Height() - cyIcon + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
  } else {
    CDialog::OnPaint();
  }
}

// The drag image of the minimized window is the dialog's own icon, used as a cursor.
HCURSOR CMyZelkoraDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

// Ending the dialog returns DoModal in InitInstance, which then ends the program.
void CMyZelkoraDlg::OnBnClickedCancel() { CDialog::OnCancel(); }

// ---- page 1: Clear, Help, the expression box ---------------------------------------------------

void CMyZelkoraDlg::OnBnClickedClear() {
  // The scroll bar is hidden explicitly so that it does not stay visible after the text is
  // emptied.
  m_editExpr.SetWindowText(L"");
  m_editExpr.ShowScrollBar(SB_HORZ, FALSE);
  m_richResult.SetWindowText(L"");
}

void CMyZelkoraDlg::OnEnChangeExpression() {
  // LineLength takes a character index, so 1 selects the line holding the second character, the
  // box's only line. For example, 100 characters with 91 visible show the bar with a range of 0 to
  // 9.
  const int n = m_editExpr.LineLength(1);
  if (n > m_nVisibleChars) {
    m_editExpr.ShowScrollBar(SB_HORZ, TRUE);
    // The edit scrolls through its own line; the range recorded here spans the hidden characters.
    m_editExpr.SetScrollRange(SB_HORZ, 0, n - m_nVisibleChars, TRUE);
  } else {
    m_editExpr.ShowScrollBar(SB_HORZ, FALSE);
  }
}

void CMyZelkoraDlg::OnBnClickedHelp() {
  MessageBox(
      L"When input the regular expression, ~ stands for empty word , # stands for empty set!\n");
}

// ---- text conversions -------------------------------------------------------------------------

size_t CMyZelkoraDlg::WideSizeOf(const char* s) { return WideSizeOfText(s); }
// Each wrapper forwards to Text_Conversion.cpp, where a character above 255 becomes kNoByteChar,
// so the copy keeps the full length of s.
char* CMyZelkoraDlg::WideToNarrow(const wchar_t* s) { return WideToNarrowText(s); }
wchar_t* CMyZelkoraDlg::NarrowToWide(const char* s) { return NarrowToWideText(s); }
