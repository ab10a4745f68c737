// The English texts of velmora's resources, for every locale that is not
// Japanese: one row per original text that is not English already, with
// the same mnemonics and arguments.
#include "app_tables.h"

namespace velmora::app {

namespace {

// A row has no id: it is tied to its original by the text alone, so a text changed in the string,
// menu or dialog tables must be changed here too. One row serves every use of a text, as with the
// one that kMsgPictureFileExists and kMsgFileExists share. Where a literal is split does not
// matter, since adjacent literals are joined. Arguments are filled in by position, so a
// translation must keep their order: in the row for kMsgLibraryTooOld the library's name comes
// first and the program's second in both languages. Mnemonic letters stay the same, as (~V)
// becomes O~verwrite.
const TRANSLATIONROW kRows[] = {
    // Strings.
    {"~Version 情報", "~Version information"},
    {"%d枚目のイメージをロード中です", "Loading picture no. %d"},
    {"%d枚目のイメージを展開中です", "Decoding picture no. %d"},
    {"エラーが発生しました", "An error occurred."},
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
    {"イメージのロードに失敗しました接続を確認して下さい",
     "Loading the picture failed. Check the connection."},
    {"ファイル(%s)の保存に失敗しましたディスクの残量等を確認後再度実行して下さい",
     "Saving the file (%s) failed. Check the free disk space and so on, and try again."},
    {"クリップボードの操作に失敗しました", "The clipboard operation failed."},
    {"DIVE機能の初期化に失敗しました他のプログラムを終了して再度実行して下さい",
     "Direct video could not be initialised. End other programs and try again."},
    {"ディレクトリ、ファイルの指定に誤りがあります再度、指定して下さい",
     "The directory or file name is wrong. Specify it again."},
    {"すでにファイル%sがあるため書き込めません再度、ファイル名を指定しなおして下さい",
     "The file %s exists already and cannot be written. Specify the file name again."},
    {"ディレクトリ%sがありません作成してよいですか ?",
     "The directory %s does not exist. Create it?"},
    {"ディレクトリ%sの作成に失敗しました", "The directory %s could not be created."},
    {"ファイル名を入力して下さい", "Enter a file name."},
    {"イメージが選択されていません", "No picture is selected."},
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
    {"設定ファイルを読み込めません(%s) ファイルを直すまでカメラは選べません "
     "ファイルは変更しません",
     "The settings file cannot be read (%s). No camera can be chosen until the file is mended; "
     "velmora leaves it as it is."},
    {"ログファイル velmora.log に書き込めません 保存したイメージはそのままです",
     "velmora.log could not be written. The pictures saved are kept."},
    // Menu texts.
    {"~2倍\tCtrl+2", "~2x\tCtrl+2"},
    {"~1倍\tCtrl+1", "~1x\tCtrl+1"},
    {"1/2倍(~H)\tCtrl+H", "~Half\tCtrl+H"},
    // Dialog texts.
    {"Linux 固有フォーマット(~O)", "Linux ~own format"},
    {"Linux, Win 共用フォーマット(~C)", "Linux, Windows ~common format"},
    {"BMP ファイル・フォーマット", "BMP file format"},
    {"Library 条件", "Library requirement"},
    {"Main Program 条件", "Main Program requirement"},
    {"ディレクトリ", "Directory"},
    {"ファイル :", "File :"},
    {"ファイルの上書き(~V)", "O~verwrite files"},
    {"イメージ番号とIndexが同じ(~M)", "Picture nu~mber as index"},
    {"Indexの自動スキップ(~S)", "~Skip used indexes"},
    {"ログ(velmora.log)作成(~L)", "Write ~log (velmora.log)"},
};
}  // namespace

// app_resources.cpp registers this table together with the resource set. The extern declaration in
// app_tables.h gives it external linkage; a const at namespace scope would otherwise be private to
// this file and the registration would not link. The rows themselves stay private and are reached
// only through this set.
const TRANSLATIONSET kAppEnglish = {VELMORA_ROWS(kRows)};

}  // namespace velmora::app
