// The English texts of velmora's resources, for every locale that is not
// Japanese: one row per original text that is not English already, with
// the same mnemonics and arguments.
#include "app_tables.h"

namespace velmora::app {

namespace {

const TRANSLATIONROW kRows[] = {
    // Strings.
    {"~Version 情報", "~Version information"},
    {"%s を接続しているシリアル・ポートを選んで下さい",
     "Choose the serial port to which %s is connected."},
    {"使用するデジタル・カメラを選んで下さい", "Choose the digital camera to use."},
    {"ライブラリ %s(DLL) が読み込めません/見つかりません",
     "The library %s (DLL) cannot be loaded or was not found."},
    {"%s の初期化に失敗しました", "Initialising %s failed."},
    {"%s のオープンが出来ませんでした 接続を確認して下さい",
     "%s could not be opened. Check the connection."},
    {"%s を扱うために必要なライブラリ(DLL)の読み込みが出来ませんでした",
     "The library (DLL) needed for %s could not be loaded."},
    {"ライブラリ %s(DLL) が壊れている可能性があります", "The library %s (DLL) may be damaged."},
    {"メモリの割振りに失敗しました他のプログラムを終了するなど メモリを解放後 再度実行して下さい",
     "Memory could not be allocated. Free memory, for example by ending other programs, and try "
     "again."},
    {"スレッドの作成に失敗しました 他のプログラムを終了して再度実行して下さい",
     "A thread could not be created. End other programs and try again."},
    {"DIVE機能の初期化に失敗しました他のプログラムを終了して再度実行して下さい",
     "Direct video could not be initialised. End other programs and try again."},
    {"ライブラリ %s(DLL) のバージョンが低いため正常に動作しない場合があります",
     "The library %s (DLL) is older than this program and may not work correctly."},
    {"プログラム %s(EXE) のバージョンが低いため正常に動作しない場合があります",
     "The program %s (EXE) is older than the library and may not work correctly."},
    {"ライブラリ %s(DLL) のバージョンがプログラム %s(EXE) "
     "の動作に必要なバージョンより低いため実行できません",
     "The library %s (DLL) is older than the program %s (EXE) needs, so it cannot run."},
    {"プログラム %s(EXE) のバージョンがモジュール %s(DLL) "
     "の動作に必要なバージョンより低いため実行できません",
     "The program %s (EXE) is older than the module %s (DLL) needs, so it cannot run."},
    // Dialog texts.
    {"Linux 固有フォーマット(~O)", "Linux ~own format"},
    {"Linux, Win 共用フォーマット(~C)", "Linux, Windows ~common format"},
    {"BMP ファイル・フォーマット", "BMP file format"},
    {"Library 条件", "Library requirement"},
    {"Main Program 条件", "Main Program requirement"},
};
}  // namespace

const TRANSLATIONSET kAppEnglish = {VELMORA_ROWS(kRows)};

}  // namespace velmora::app
