// Win_Types.h: the plain types, constants and records of the window layer.
//
// The front end is written against the names of the Windows class library; this header gives those
// names their meaning here. Handles are opaque pointers: a window handle (HWND) points at the
// widget that stands for the window, an icon handle at the layer's icon record, a tree item at the
// layer's item record. Text is wchar_t (32-bit on Linux): one unit per character of the Basic
// Multilingual Plane, exactly as the dialogs count characters.
#ifndef ZELKORA_PLATFORM_WIN_TYPES_H
#define ZELKORA_PLATFORM_WIN_TYPES_H

#include <cstddef>
#include <cstdint>

class QWidget;

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned int UINT;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef std::intptr_t INT_PTR;
typedef std::intptr_t LRESULT;
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
typedef DWORD COLORREF;
typedef wchar_t WCHAR;
typedef wchar_t TCHAR;
typedef const wchar_t* LPCTSTR;
typedef wchar_t* LPTSTR;
typedef const wchar_t* LPCWSTR;
typedef const char* LPCSTR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// A window handle is the widget standing for the window (never dereferenced outside the layer).
typedef QWidget* HWND;
struct IconRecord;
typedef IconRecord* HICON;
typedef IconRecord* HCURSOR;
struct BrushRecord;
typedef BrushRecord* HBRUSH;
struct TreeItemRecord;
typedef TreeItemRecord* HTREEITEM;

inline constexpr COLORREF RGB(int r, int g, int b) {
  return COLORREF(r & 0xFF) | (COLORREF(g & 0xFF) << 8) | (COLORREF(b & 0xFF) << 16);
}
inline constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
inline constexpr int GetGValue(COLORREF c) { return int((c >> 8) & 0xFF); }
inline constexpr int GetBValue(COLORREF c) { return int((c >> 16) & 0xFF); }

// ---- geometry -------------------------------------------------------------------------------
struct POINT {
  LONG x = 0, y = 0;
};
struct RECT {
  LONG left = 0, top = 0, right = 0, bottom = 0;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
typedef POINT* LPPOINT;

class CPoint : public POINT {
 public:
  CPoint() = default;
  CPoint(int ix, int iy) {
    x = ix;
    y = iy;
  }
};

class CRect : public RECT {
 public:
  CRect() = default;
  CRect(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const CRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }
};

// ---- standard ids, show commands, message-box types -----------------------------------------
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };
enum : UINT {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_TYPEMASK = 0xF,
  MB_ICONMASK = 0xF0
};
enum : int {
  SW_HIDE = 0,
  SW_SHOWNORMAL = 1,
  SW_SHOWMINIMIZED = 2,
  SW_SHOW = 5,
  SW_MINIMIZE = 6,
  SW_RESTORE = 9
};
enum : int { SB_HORZ = 0, SB_VERT = 1, SB_BOTH = 3 };

// ---- window styles (GetStyle, GetWindowLongW with GWL_STYLE) ---------------------------------
enum : DWORD {
  WS_VISIBLE = 0x10000000,
  WS_DISABLED = 0x08000000,
  WS_BORDER = 0x00800000,
  WS_VSCROLL = 0x00200000,
  WS_HSCROLL = 0x00100000,
  WS_SYSMENU = 0x00080000,
  WS_THICKFRAME = 0x00040000,
  WS_MINIMIZEBOX = 0x00020000,
  WS_MAXIMIZEBOX = 0x00010000,
  WS_TABSTOP = 0x00010000,
  WS_GROUP = 0x00020000,
  WS_CAPTION = 0x00C00000,
  ES_CENTER = 0x1,
  ES_MULTILINE = 0x4,
  ES_AUTOVSCROLL = 0x40,
  ES_AUTOHSCROLL = 0x80,
  ES_READONLY = 0x800,
  ES_WANTRETURN = 0x1000,
  SS_LEFT = 0x0,
  SS_CENTER = 0x1,
  SS_RIGHT = 0x2,
  SS_ICON = 0x3,
  SS_NOPREFIX = 0x80,
  BS_PUSHBUTTON = 0x0,
  BS_DEFPUSHBUTTON = 0x1,
  BS_GROUPBOX = 0x7,
  BS_MULTILINE = 0x2000,
  CBS_DROPDOWNLIST = 0x3,
  CBS_SORT = 0x100,
  TVS_HASBUTTONS = 0x1,
  TVS_HASLINES = 0x2,
  TVS_LINESATROOT = 0x4,
  TVS_EDITLABELS = 0x8,
  TVS_SHOWSELALWAYS = 0x20
};
enum : int { GWL_STYLE = -16 };

// ---- messages and notification codes ----------------------------------------------------------
enum : UINT {
  WM_SETTEXT = 0x000C,
  WM_GETTEXT = 0x000D,
  WM_GETTEXTLENGTH = 0x000E,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_QUERYDRAGICON = 0x0037,
  WM_ICONERASEBKGND = 0x0027,
  WM_NOTIFY = 0x004E,
  WM_COMMAND = 0x0111,
  WM_SYSCOMMAND = 0x0112,
  WM_CTLCOLOR = 0x0019,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_SETCURSOR = 0x0020,
  WM_USER = 0x0400,
  EM_GETCHARFORMAT = WM_USER + 58,
  EM_SETCHARFORMAT = WM_USER + 68,
  EM_SETEVENTMASK = WM_USER + 69
};
// Command notification codes (the code word of WM_COMMAND).
enum : UINT { BN_CLICKED = 0, EN_CHANGE = 0x0300, CBN_SELCHANGE = 1 };
// WM_NOTIFY codes.
enum : UINT {
  NM_CLICK = UINT(-2),
  NM_DBLCLK = UINT(-3),
  NM_RCLICK = UINT(-5),
  TCN_SELCHANGE = UINT(-551),
  TCN_SELCHANGING = UINT(-552),
  EN_LINK = 0x070B
};
// System commands.
enum : UINT { SC_CLOSE = 0xF060, SC_MINIMIZE = 0xF020, SC_RESTORE = 0xF120, SC_MOVE = 0xF010 };
// Standard command of the application's help.
enum : UINT { ID_HELP = 0xE146 };
enum : int { SM_CXICON = 11, SM_CYICON = 12 };
enum : UINT {
  CTLCOLOR_MSGBOX = 0,
  CTLCOLOR_EDIT = 1,
  CTLCOLOR_LISTBOX = 2,
  CTLCOLOR_BTN = 3,
  CTLCOLOR_DLG = 4,
  CTLCOLOR_SCROLLBAR = 5,
  CTLCOLOR_STATIC = 6
};

struct NMHDR {
  HWND hwndFrom = nullptr;
  UINT idFrom = 0;
  UINT code = 0;
};

// ---- rich edit: character formats, ranges, link notifications ---------------------------------
enum : DWORD {
  CFM_BOLD = 0x00000001,
  CFM_ITALIC = 0x00000002,
  CFM_UNDERLINE = 0x00000004,
  CFM_STRIKEOUT = 0x00000008,
  CFM_PROTECTED = 0x00000010,
  CFM_LINK = 0x00000020,
  CFM_SIZE = 0x80000000,
  CFM_COLOR = 0x40000000,
  CFM_FACE = 0x20000000,
  CFM_OFFSET = 0x10000000,
  CFM_CHARSET = 0x08000000,
  CFE_BOLD = 0x0001,
  CFE_ITALIC = 0x0002,
  CFE_UNDERLINE = 0x0004,
  CFE_STRIKEOUT = 0x0008,
  CFE_PROTECTED = 0x0010,
  CFE_LINK = 0x0020,
  CFE_AUTOCOLOR = 0x40000000
};
enum : WPARAM { SCF_DEFAULT = 0x0000, SCF_SELECTION = 0x0001, SCF_ALL = 0x0004 };
enum : DWORD { ENM_NONE = 0, ENM_CHANGE = 0x00000001, ENM_LINK = 0x04000000 };
enum { LF_FACESIZE = 32 };

// The format record of a run of characters. dwMask says which fields count; dwEffects holds the
// bits of bold, italic, underline and link; yHeight is in twips (1/20 point).
struct CHARFORMATW {
  UINT cbSize = sizeof(CHARFORMATW);
  DWORD dwMask = 0;
  DWORD dwEffects = 0;
  LONG yHeight = 0;
  LONG yOffset = 0;
  COLORREF crTextColor = 0;
  BYTE bCharSet = 0;
  BYTE bPitchAndFamily = 0;
  WCHAR szFaceName[LF_FACESIZE] = {};
};
// The larger record; the layer reads the same leading fields (the link bit lives in dwEffects).
struct CHARFORMAT2W : CHARFORMATW {
  CHARFORMAT2W() { cbSize = sizeof(CHARFORMAT2W); }
  WORD wWeight = 0;
  short sSpacing = 0;
  COLORREF crBackColor = 0;
  DWORD lcid = 0;
  DWORD dwCookie = 0;
  short sStyle = 0;
  WORD wKerning = 0;
  BYTE bUnderlineType = 0;
  BYTE bAnimation = 0;
  BYTE bRevAuthor = 0;
  BYTE bUnderlineColor = 0;
};
typedef CHARFORMATW CHARFORMAT;
typedef CHARFORMAT2W CHARFORMAT2;

struct CHARRANGE {
  LONG cpMin = 0;
  LONG cpMax = 0;
};
// EN_LINK: the mouse or key message over link text, and the range of the link.
struct ENLINK {
  NMHDR nmhdr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  CHARRANGE chrg;
};

// ---- tree view ---------------------------------------------------------------------------------
// Special insert-after and parent values: the root, first place, last place, sorted by label.
extern HTREEITEM const TVI_ROOT;
extern HTREEITEM const TVI_FIRST;
extern HTREEITEM const TVI_LAST;
extern HTREEITEM const TVI_SORT;
enum : UINT {
  TVGN_ROOT = 0x0,
  TVGN_NEXT = 0x1,
  TVGN_PREVIOUS = 0x2,
  TVGN_PARENT = 0x3,
  TVGN_CHILD = 0x4,
  TVGN_CARET = 0x9
};
enum : UINT { TVE_COLLAPSE = 0x1, TVE_EXPAND = 0x2, TVE_TOGGLE = 0x3 };
enum : UINT { TVIF_TEXT = 0x1 };
enum : UINT { TVHT_NOWHERE = 0x1, TVHT_ONITEMLABEL = 0x4, TVHT_ONITEM = 0x46 };
struct TVITEMW {
  UINT mask = 0;
  HTREEITEM hItem = nullptr;
  UINT state = 0, stateMask = 0;
  LPTSTR pszText = nullptr;
  int cchTextMax = 0;
};
struct TVINSERTSTRUCTW {
  HTREEITEM hParent = nullptr;
  HTREEITEM hInsertAfter = nullptr;
  TVITEMW item;
};
typedef TVINSERTSTRUCTW TVINSERTSTRUCT;
typedef TVITEMW TVITEM;

// ---- tab control -------------------------------------------------------------------------------
enum : UINT { TCIF_TEXT = 0x1 };
struct TCITEMW {
  UINT mask = 0;
  DWORD dwState = 0, dwStateMask = 0;
  LPTSTR pszText = nullptr;
  int cchTextMax = 0;
  int iImage = -1;
  LPARAM lParam = 0;
};
typedef TCITEMW TCITEM;

// ---- menus -------------------------------------------------------------------------------------
enum : UINT {
  MF_STRING = 0x0,
  MF_BYCOMMAND = 0x0,
  MF_GRAYED = 0x1,
  MF_DISABLED = 0x2,
  MF_CHECKED = 0x8,
  MF_POPUP = 0x10,
  MF_BYPOSITION = 0x400,
  MF_SEPARATOR = 0x800,
  TPM_LEFTALIGN = 0x0,
  TPM_RIGHTBUTTON = 0x2,
  TPM_RETURNCMD = 0x100
};

// ---- functions of the system -------------------------------------------------------------------
// Milliseconds since an arbitrary start, wrapping at 2^32 like the system tick count.
DWORD GetTickCount();
// The position of the mouse cursor in screen coordinates: where the mouse event being handled
// happened, else where the pointer is.
BOOL GetCursorPos(LPPOINT lpPoint);
int GetSystemMetrics(int nIndex);
// Sends a message to the window now. Understood: EM_SETCHARFORMAT and EM_GETCHARFORMAT (rich edit),
// EM_SETEVENTMASK, WM_SETTEXT, WM_GETTEXTLENGTH, WM_COMMAND (to a dialog). Others answer 0.
LRESULT SendMessageW(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
#define SendMessage SendMessageW
// The style word of a window; setting it applies the bits the layer understands (visibility,
// disabled state, horizontal scroll bar, tree-view buttons and lines).
LONG GetWindowLongW(HWND hWnd, int nIndex);
LONG SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong);

#define afx_msg

#endif
