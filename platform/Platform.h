// Platform.h: the window layer of the front end, over Qt 6 Widgets.
//
// The front end is written in the shape of a Windows dialog program: an application object, dialogs
// made from templates with numbered controls, message maps that route clicks and notifications to
// handlers, data exchange between controls and CString members, and message boxes. This layer
// offers exactly those operations under those names, and nothing more:
//
//   Win_Types.h      handles, RECT/CRect, ids, styles, messages, CHARFORMATW/CHARFORMAT2W, ENLINK,
//                    tree-insert records; GetTickCount, GetCursorPos, SendMessageW,
//                    Get/SetWindowLongW
//   CString.h        the wide string with Format (class-library rules: "%s" is wide)
//   Resources.h      dialog templates (dialog units), string and icon tables
//   Message_Map.h    DECLARE/BEGIN/END_MESSAGE_MAP, ON_BN_CLICKED, ON_NOTIFY, ON_WM_SYSCOMMAND ...;
//                    DECLARE_DYNAMIC/IMPLEMENT_DYNAMIC, RUNTIME_CLASS
//   CWnd.h           windows: text, visibility, geometry, scroll bars, focus, message boxes, fonts
//   CDialog.h        modal and modeless dialogs, DDX_Text, DDX_Control, UpdateData
//   Controls.h       CStatic, CButton, CEdit, CComboBox, CTabCtrl
//   CRichEditCtrl.h  the formatted pane: line/column addressing, per-character formats, links
//   CTreeCtrl.h      the tree view: insertion (TVI_SORT, insert-after), walks, selection, hit test
//   CMenu.h          popup menus and the window menu
//   Files.h          CFileDialog, CStdioFile (line by line), CFileException
//   CWinApp.h        the application object, AfxWinMain, AfxMessageBox
//   Responder.h      the one door of modal interactions (desktop, or recording for tests)
//
// Windows face names of fonts and formats (楷书, 楷体, 隶书, 宋体, SimSun, Arial, Times New
// Roman, MS Shell Dlg ...) are drawn with installed faces (AR PL UKai for the Chinese ones, DejaVu
// for the Latin ones); formats keep the name they were given.
//
// How tests drive it: create the window system (AfxEnsureWindowSystem), install a
// RecordingResponder, create the dialog modeless (Create) or run it through DoModal with an
// OnDialog callback, press buttons, keys, tabs, tree items and menu entries by id with the
// tests' driver (tests/support/Test_Driver.h, which the program does not link), and read back
// texts, styles, geometry and per-character formats through the classes above. Tests run under
// QT_QPA_PLATFORM=offscreen.
#ifndef ZELKORA_PLATFORM_PLATFORM_H
#define ZELKORA_PLATFORM_PLATFORM_H

#include "platform/CDialog.h"
#include "platform/CMenu.h"
#include "platform/CRichEditCtrl.h"
#include "platform/CString.h"
#include "platform/CTreeCtrl.h"
#include "platform/CWinApp.h"
#include "platform/CWnd.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Message_Map.h"
#include "platform/Resources.h"
#include "platform/Responder.h"
#include "platform/Win_Types.h"

#endif
