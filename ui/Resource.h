// Resource.h: ids of the program's dialogs, controls, strings, icon and commands.
#ifndef ZELKORA_UI_RESOURCE_H
#define ZELKORA_UI_RESOURCE_H

// Dialog templates, string, icon.
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_MYZELKORA_DIALOG 102
#define IDR_MAINFRAME 128
#define IDD_SYNTAXTREE 129

// System-menu command of the about box.
#define IDM_ABOUTBOX 0x0010

// Main dialog (template 102).
#define IDC_RESULT_DETERM_C 1002
#define IDC_RESULT_DETERM_PL 1003
#define IDC_RESULT_DETERM 1004
#define IDC_RESULT_SEMANTIC 1005
#define IDC_FILE_PATH 1006
#define IDC_BROWSE 1007
#define IDC_TEST_BATCH 1008
#define IDC_SHOW_SYNTAX_TREE 1016
#define IDC_RICH_RESULT 1017
#define IDC_TAB 1022
#define IDC_GROUP_SINGLE 1024
#define IDC_STATIC_INPUT 1025
#define IDC_GROUP_BATCH 1027
#define IDC_STATIC_FILE 1030
#define IDC_STATIC_SEMANTIC 1031
#define IDC_STATIC_DETERM_C 1032
#define IDC_STATIC_DETERM_PL 1033
#define IDC_STATIC_DETERM 1034
#define IDC_STATIC_TOTAL 1038
#define IDC_EXPRESSION 1041
#define IDC_CLEAR 1042
#define IDC_HELP_BUTTON 1043
#define IDC_GROUP_EQUIV 1045
#define IDC_LANG1 1046
#define IDC_LANG2 1047
#define IDC_TEST_LANGUAGE 1048
#define IDC_STATIC_LANG1 1049
#define IDC_STATIC_LANG2 1050

// Syntax-tree window (template 129).
#define IDC_SYNTAX_TREE 1015
#define IDC_TREE_TITLE 1020
#define IDC_TREE_MODE 1037
#define IDC_VERDICT 1039
#define IDC_GENERATED 1040
#define IDC_HINT 1042
#define IDC_STATIC_GENERATED 1044
#define IDC_EXPR_PANE 1017

// Right-click menu of the syntax-tree window.
#define ID_SHOW_SUBEXPRESSION 12092
#define ID_COMPUTE_FIRST_SET 12093
#define ID_UNUSED_COMMAND 12094
#define ID_COMPUTE_FOLLOWLAST_SET 12095
#define ID_DIAGNOSIS 12096

// Registers the dialog templates, strings and icon with the window layer (once; later calls do
// nothing). Every dialog's constructor calls it.
void RegisterZelkoraResources();

#endif
