// velmora's string table, in the program's own (Japanese) texts.
#include "app_tables.h"
#include "resource_ids.h"

namespace velmora::app {

namespace {

// Rows are found by id and are not sorted: kMsgSaveFailed (4109) stands before kMsgNoDive (4108).
// The placeholders fix what a caller must pass, and in which order: kMsgLibraryTooOld takes the
// library's name first, kMsgProgramTooOld the program's. kSaveLogLineFormat takes six integers; 3,
// 7, 2001, 9, 5 and 12 give " 3/ 7/2001  9:05  No. 12  ", padded so that the columns line up. A
// Japanese text changed here needs the same change in the left column of app_english.cpp.
const STRINGROW kStrings[] = {
    {kPageOneStatus, "Page 1 of 2"},
    {kPageTwoStatus, "Page 2 of 2"},
    {kCameraSelectTab, "~Camera select"},
    {kOptionsTab, "~Options"},
    {kVersionTab, "~Version 情報"},
    {kLoadingPicture, "%d枚目のイメージをロード中です"},
    {kExpandingPicture, "%d枚目のイメージを展開中です"},
    {kSaveLogLineFormat, "%2d/%2d/%4d %2d:%02d  No.%3d  "},
    {kLibraryGroupFormat, "%s Library"},
    {kMsgErrorOccurred, "エラーが発生しました"},
    {kMsgChoosePort, "%s を接続しているシリアル・ポートを選んで下さい"},
    {kMsgChooseCamera, "使用するデジタル・カメラを選んで下さい"},
    {kMsgLibraryNotLoaded, "ライブラリ %s(DLL) が読み込めません/見つかりません"},
    {kMsgInitFailed, "%s の初期化に失敗しました"},
    {kMsgCameraNotOpened, "%s のオープンが出来ませんでした 接続を確認して下さい"},
    {kMsgCameraLibraryMissing, "%s を扱うために必要なライブラリ(DLL)の読み込みが出来ませんでした"},
    {kMsgLibraryDamaged, "ライブラリ %s(DLL) が壊れている可能性があります"},
    {kMsgNoMemory,
     "メモリの割振りに失敗しました他のプログラムを終了するなど メモリを解放後 再度実行して下さい"},
    {kMsgNoThread, "スレッドの作成に失敗しました 他のプログラムを終了して再度実行して下さい"},
    {kMsgLoadFailed, "イメージのロードに失敗しました接続を確認して下さい"},
    {kMsgSaveFailed, "ファイル(%s)の保存に失敗しましたディスクの残量等を確認後再度実行して下さい"},
    {kMsgClipboardFailed, "クリップボードの操作に失敗しました"},
    {kMsgNoDive, "DIVE機能の初期化に失敗しました他のプログラムを終了して再度実行して下さい"},
    {kMsgBadFileName, "ディレクトリ、ファイルの指定に誤りがあります再度、指定して下さい"},
    {kMsgPictureFileExists,
     "すでにファイル%sがあるため書き込めません再度、ファイル名を指定しなおして下さい"},
    {kMsgFileExists,
     "すでにファイル%sがあるため書き込めません再度、ファイル名を指定しなおして下さい"},
    {kMsgCreateDirectory, "ディレクトリ%sがありません作成してよいですか ?"},
    {kMsgDirectoryNotCreated, "ディレクトリ%sの作成に失敗しました"},
    {kMsgEnterFileName, "ファイル名を入力して下さい"},
    {kMsgNoPictureSelected, "イメージが選択されていません"},
    {kMsgLibraryOlder, "ライブラリ %s(DLL) のバージョンが低いため正常に動作しない場合があります"},
    {kMsgProgramOlder, "プログラム %s(EXE) のバージョンが低いため正常に動作しない場合があります"},
    {kMsgLibraryTooOld,
     "ライブラリ %s(DLL) のバージョンがプログラム %s(EXE) "
     "の動作に必要なバージョンより低いため実行できません"},
    {kMsgProgramTooOld,
     "プログラム %s(EXE) のバージョンがモジュール %s(DLL) "
     "の動作に必要なバージョンより低いため実行できません"},
    {kMsgSettingsUnreadable,
     "設定ファイルを読み込めません(%s) ファイルを直すまでカメラは選べません "
     "ファイルは変更しません"},
    {kMsgLogNotWritten, "ログファイル velmora.log に書き込めません 保存したイメージはそのままです"},
};
}  // namespace

// Takes its length from the array, so a new row needs no count changed elsewhere.
const std::span<const STRINGROW> kAppStrings{kStrings};

}  // namespace velmora::app
