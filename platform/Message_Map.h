// Message_Map.h: message maps, the tables that route window messages to handlers.
//
// A class that handles messages declares DECLARE_MESSAGE_MAP() and lists its entries between
// BEGIN_MESSAGE_MAP(Class, Base) and END_MESSAGE_MAP(). Dispatch walks the class's table in order,
// then its base's, and calls the first entry whose message, code and id match. A command that no
// window handles goes on to the application's map.
//
//   ON_BN_CLICKED(id, &C::f)     void f()            button click (also a menu command, code 0)
//   ON_COMMAND(id, &C::f)        void f()            menu or accelerator command
//   ON_EN_CHANGE(id, &C::f)      void f()            edit text changed
//   ON_CBN_SELCHANGE(id, &C::f)  void f()            combo-box selection changed by the user
//   ON_NOTIFY(code, id, &C::f)   void f(NMHDR*, LRESULT*)  control notification
//   ON_WM_SYSCOMMAND()           void OnSysCommand(UINT nID, LPARAM lParam)
//   ON_WM_PAINT()                void OnPaint()
//   ON_WM_QUERYDRAGICON()        HCURSOR OnQueryDragIcon()
//   ON_WM_CTLCOLOR()             HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
#ifndef ZELKORA_PLATFORM_MESSAGE_MAP_H
#define ZELKORA_PLATFORM_MESSAGE_MAP_H

#include "platform/Win_Types.h"

class CCmdTarget;
class CDC;
class CWnd;

// The arguments of one message as dispatch hands them to an entry.
struct MessageArgs {
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  NMHDR* pNMHDR = nullptr;
  CDC* pDC = nullptr;
  CWnd* pWnd = nullptr;
  UINT nCtlColor = 0;
  LRESULT lResult = 0;
};

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // WM_COMMAND, WM_NOTIFY, WM_SYSCOMMAND, ...; 0 ends the table
  UINT nCode;     // notification code for WM_COMMAND and WM_NOTIFY
  UINT nID;       // control or command id
  void (*pfn)(CCmdTarget* target, MessageArgs& args);
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Run-time class information: a class's name and its base's record.
struct CRuntimeClass {
  const char* m_lpszClassName;
  const CRuntimeClass* m_pBaseClass;
  BOOL IsDerivedFrom(const CRuntimeClass* pBase) const {
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
      if (c == pBase) return TRUE;
    return FALSE;
  }
};
#define RUNTIME_CLASS(theClass) (&theClass::class##theClass)
#define DECLARE_DYNAMIC(theClass)             \
 public:                                      \
  static const CRuntimeClass class##theClass; \
  const CRuntimeClass* GetRuntimeClass() const override;
#define IMPLEMENT_DYNAMIC(theClass, baseClass)                                           \
  const CRuntimeClass theClass::class##theClass = {#theClass, RUNTIME_CLASS(baseClass)}; \
  const CRuntimeClass* theClass::GetRuntimeClass() const { return RUNTIME_CLASS(theClass); }

// Root of everything that receives messages.
class CCmdTarget {
 public:
  static const CRuntimeClass classCCmdTarget;
  virtual const CRuntimeClass* GetRuntimeClass() const { return &classCCmdTarget; }
  BOOL IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
  }
  virtual ~CCmdTarget() = default;
  virtual const AFX_MSGMAP* GetMessageMap() const { return GetThisMessageMap(); }
  static const AFX_MSGMAP* GetThisMessageMap();
  // Calls the first matching entry of this object's maps; false when none matches.
  BOOL DispatchToMap(UINT nMessage, UINT nCode, UINT nID, MessageArgs& args);
};

#define DECLARE_MESSAGE_MAP()                       \
 protected:                                         \
  static const AFX_MSGMAP* GetThisMessageMap();     \
  const AFX_MSGMAP* GetMessageMap() const override; \
                                                    \
 public:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass [[maybe_unused]] = theClass;                                    \
    using TheBaseClass = baseClass;                                                 \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                       \
  { 0, 0, 0, nullptr }                                                                          \
  }                                                                                             \
  ;                                                                                             \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                           \
  }

#define ON_COMMAND(id, memberFxn) \
  {WM_COMMAND, 0, UINT(id),       \
   [](CCmdTarget* t, MessageArgs&) { (static_cast<ThisClass*>(t)->*(memberFxn))(); }},
#define ON_CONTROL(code, id, memberFxn) \
  {WM_COMMAND, UINT(code), UINT(id),    \
   [](CCmdTarget* t, MessageArgs&) { (static_cast<ThisClass*>(t)->*(memberFxn))(); }},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_NOTIFY(code, id, memberFxn)                                  \
  {WM_NOTIFY, UINT(code), UINT(id), [](CCmdTarget* t, MessageArgs& a) { \
     (static_cast<ThisClass*>(t)->*(memberFxn))(a.pNMHDR, &a.lResult);  \
   }},
#define ON_WM_SYSCOMMAND()                                               \
  {WM_SYSCOMMAND, 0, 0, [](CCmdTarget* t, MessageArgs& a) {              \
     static_cast<ThisClass*>(t)->OnSysCommand(UINT(a.wParam), a.lParam); \
   }},
#define ON_WM_PAINT() \
  {WM_PAINT, 0, 0, [](CCmdTarget* t, MessageArgs&) { static_cast<ThisClass*>(t)->OnPaint(); }},
#define ON_WM_QUERYDRAGICON()                                            \
  {WM_QUERYDRAGICON, 0, 0, [](CCmdTarget* t, MessageArgs& a) {           \
     a.lResult = LRESULT(static_cast<ThisClass*>(t)->OnQueryDragIcon()); \
   }},
#define ON_WM_CTLCOLOR()                                                                      \
  {WM_CTLCOLOR, 0, 0, [](CCmdTarget* t, MessageArgs& a) {                                     \
     a.lResult = LRESULT(static_cast<ThisClass*>(t)->OnCtlColor(a.pDC, a.pWnd, a.nCtlColor)); \
   }},

#endif
