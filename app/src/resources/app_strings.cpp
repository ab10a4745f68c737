// velmora's string table, in the program's own (Japanese) texts.
#include "app_tables.h"
#include "resource_ids.h"

namespace velmora::app {

namespace {

const STRINGROW kStrings[] = {
    {kPageOneStatus, "Page 1 of 2"},
    {kPageTwoStatus, "Page 2 of 2"},
    {kCameraSelectTab, "~Camera select"},
    {kOptionsTab, "~Options"},
    {kVersionTab, "~Version 情報"},
    {kLibraryGroupFormat, "%s Library"},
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
    {kMsgNoDive, "DIVE機能の初期化に失敗しました他のプログラムを終了して再度実行して下さい"},
    {kMsgLibraryOlder, "ライブラリ %s(DLL) のバージョンが低いため正常に動作しない場合があります"},
    {kMsgProgramOlder, "プログラム %s(EXE) のバージョンが低いため正常に動作しない場合があります"},
    {kMsgLibraryTooOld,
     "ライブラリ %s(DLL) のバージョンがプログラム %s(EXE) "
     "の動作に必要なバージョンより低いため実行できません"},
    {kMsgProgramTooOld,
     "プログラム %s(EXE) のバージョンがモジュール %s(DLL) "
     "の動作に必要なバージョンより低いため実行できません"},
};
}  // namespace

const std::span<const STRINGROW> kAppStrings{kStrings};

}  // namespace velmora::app
