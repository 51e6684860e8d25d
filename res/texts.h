// The clock's texts, each in its Japanese original with the id the Windows
// string table gives it: IDS_NAME (or IDP_NAME) names NAME_TEXT. Qt's lupdate reads the
// originals from here into translations/sntp-clock_en.ts, the English
// translation both backends take their English from. "%1" and "%2" stand
// for the values a text is filled with.
#pragma once

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

#define IDS_CLOCK_CAPTION 200
#define CLOCK_CAPTION_TEXT QT_TRANSLATE_NOOP("sntp-clock", "時計")
#define IDP_SOCKETS_INIT_FAILED 103
#define SOCKETS_INIT_FAILED_TEXT QT_TRANSLATE_NOOP("sntp-clock", "Windows ソケットの初期化に失敗しました。")

// The tooltip.
#define IDS_TIP_PLAYING 210
#define TIP_PLAYING_TEXT QT_TRANSLATE_NOOP("sntp-clock", "　再生中 (スペースキーで停止)")
#define IDS_TIP_RINGING 280
#define TIP_RINGING_TEXT QT_TRANSLATE_NOOP("sntp-clock", "アラーム %1")
#define IDS_TIP_SNOOZED 281
#define TIP_SNOOZED_TEXT QT_TRANSLATE_NOOP("sntp-clock", "スヌーズ中: %1 にもう一度鳴ります")
#define IDS_TIP_NEXT_ALARM 282
#define TIP_NEXT_ALARM_TEXT QT_TRANSLATE_NOOP("sntp-clock", "次のアラーム %1")
#define IDS_TIP_ALARMS_SILENT 283
#define TIP_ALARMS_SILENT_TEXT QT_TRANSLATE_NOOP("sntp-clock", "アラームは鳴りません: 音声出力の装置がありません")
#define IDS_TIP_ALARMS_NOT_RINGING 284
#define TIP_ALARMS_NOT_RINGING_TEXT QT_TRANSLATE_NOOP("sntp-clock", "鳴らないアラームが %1 件あります: アラーム... を見てください")
#define IDS_SYNC_NONE_YET 211
#define SYNC_NONE_YET_TEXT QT_TRANSLATE_NOOP("sntp-clock", "時刻サーバーからの応答はまだありません")
#define IDS_SYNC_DONE 212
#define SYNC_DONE_TEXT QT_TRANSLATE_NOOP("sntp-clock", "同期 %1 %2 秒")
#define IDS_SYNC_FAILED 213
#define SYNC_FAILED_TEXT QT_TRANSLATE_NOOP("sntp-clock", "同期失敗 %1 %2")
#define IDS_SYNC_NO_ANSWER 214
#define SYNC_NO_ANSWER_TEXT QT_TRANSLATE_NOOP("sntp-clock", "応答なし")
#define IDS_SYNC_NO_SUCH_HOST 215
#define SYNC_NO_SUCH_HOST_TEXT QT_TRANSLATE_NOOP("sntp-clock", "サーバー名を解決できず")
#define IDS_SYNC_REFUSED 216
#define SYNC_REFUSED_TEXT QT_TRANSLATE_NOOP("sntp-clock", "応答を使えず")
#define IDS_SYNC_SLOWED_DOWN 217
#define SYNC_SLOWED_DOWN_TEXT QT_TRANSLATE_NOOP("sntp-clock", "サーバーが間隔を求めた")
#define IDS_SERVER_STOPPED 218
#define SERVER_STOPPED_TEXT QT_TRANSLATE_NOOP("sntp-clock", "時刻サーバーに拒否されました (%1): 再起動まで問い合わせません")
#define IDS_FALSETICKER 219
#define FALSETICKER_TEXT QT_TRANSLATE_NOOP("sntp-clock", "時刻サーバー %1 の時刻は他と一致しません")
#define IDS_NO_MAJORITY 220
#define NO_MAJORITY_TEXT QT_TRANSLATE_NOOP("sntp-clock", "時刻サーバーの時刻が一致しません: 表示中のずれを保ちます")
#define IDS_TOO_FEW_ANSWERS 227
#define TOO_FEW_ANSWERS_TEXT QT_TRANSLATE_NOOP("sntp-clock", "時刻サーバーの新しい応答が足りません: 表示中のずれを保ちます")
#define IDS_SYNC_NTS_UNTRUSTED 222
#define SYNC_NTS_UNTRUSTED_TEXT QT_TRANSLATE_NOOP("sntp-clock", "NTS の証明書を信頼できず")
#define IDS_SYNC_NTS_NAME_MISMATCH 223
#define SYNC_NTS_NAME_MISMATCH_TEXT QT_TRANSLATE_NOOP("sntp-clock", "NTS の証明書が別の名前")
#define IDS_SYNC_NTS_KEY_EXCHANGE 224
#define SYNC_NTS_KEY_EXCHANGE_TEXT QT_TRANSLATE_NOOP("sntp-clock", "NTS の鍵交換に失敗")
#define IDS_SYNC_NTS_NOT_AUTHENTIC 225
#define SYNC_NTS_NOT_AUTHENTIC_TEXT QT_TRANSLATE_NOOP("sntp-clock", "応答を認証できず")
#define IDS_SYNC_AUTHENTICATED 226
#define SYNC_AUTHENTICATED_TEXT QT_TRANSLATE_NOOP("sntp-clock", "%1 (NTS で認証済み)")
#define IDS_STANDARD_TIME 221
#define STANDARD_TIME_TEXT QT_TRANSLATE_NOOP("sntp-clock", "標準時 (%1) で表示中、夏時間は含みません")

// The context menu, and what its items show.
#define IDS_MENU_STOP_SOUND 230
#define MENU_STOP_SOUND_TEXT QT_TRANSLATE_NOOP("sntp-clock", "音を止める(&S)")
#define IDS_MENU_ON_TOP 231
#define MENU_ON_TOP_TEXT QT_TRANSLATE_NOOP("sntp-clock", "常に手前に表示(&T)")
#define IDS_MENU_CAPTION 232
#define MENU_CAPTION_TEXT QT_TRANSLATE_NOOP("sntp-clock", "タイトルバーを表示(&B)")
#define IDS_MENU_DAYLIGHT_SAVING 233
#define MENU_DAYLIGHT_SAVING_TEXT QT_TRANSLATE_NOOP("sntp-clock", "夏時間で表示(&D)")
#define IDS_MENU_SERVERS 234
#define MENU_SERVERS_TEXT QT_TRANSLATE_NOOP("sntp-clock", "時刻サーバー(&N)...")
#define IDS_MENU_SNOOZE 239
#define MENU_SNOOZE_TEXT QT_TRANSLATE_NOOP("sntp-clock", "%1 分後にもう一度鳴らす(&Z)")
#define IDS_MENU_RELOAD_ALARMS 235
#define MENU_RELOAD_ALARMS_TEXT QT_TRANSLATE_NOOP("sntp-clock", "アラームを読み直す(&R)")
#define IDS_MENU_ALARMS 240
#define MENU_ALARMS_TEXT QT_TRANSLATE_NOOP("sntp-clock", "アラーム(&L)...")
#define IDS_MENU_ABOUT 236
#define MENU_ABOUT_TEXT QT_TRANSLATE_NOOP("sntp-clock", "バージョン情報(&A)")
#define IDS_MENU_QUIT 237
#define MENU_QUIT_TEXT QT_TRANSLATE_NOOP("sntp-clock", "終了(&X)")
#define IDS_ABOUT_SERVERS 238
#define ABOUT_SERVERS_TEXT QT_TRANSLATE_NOOP("sntp-clock", "時刻サーバー: %1")
// How the last seconds reached the screen: %1 how many seconds, %2, %3 and
// %4 the median, the 95th percentile and the most, in milliseconds after
// each second's boundary.
#define IDS_ABOUT_SHOWN 360
#define ABOUT_SHOWN_TEXT QT_TRANSLATE_NOOP("sntp-clock", "画面に表示された時刻 (直近 %1 秒): 秒の境目から 中央値 %2 ms、95% %3 ms、最大 %4 ms")
// %1 of %2 seconds missed their refresh, %3 came before the boundary; %4
// is what timed them, one of the two texts after.
#define IDS_ABOUT_MISSED 361
#define ABOUT_MISSED_TEXT QT_TRANSLATE_NOOP("sntp-clock", "リフレッシュに間に合わなかった秒: %2 秒中 %1、境目より前: %3 (時刻は%4による)")
#define IDS_ABOUT_DISPLAY_REFRESH 362
#define ABOUT_DISPLAY_REFRESH_TEXT QT_TRANSLATE_NOOP("sntp-clock", "ディスプレイのリフレッシュ")
#define IDS_ABOUT_COMPOSITOR_TIMER 363
#define ABOUT_COMPOSITOR_TIMER_TEXT QT_TRANSLATE_NOOP("sntp-clock", "コンポジターのタイマー")
#define IDS_ABOUT_NO_FEEDBACK 364
#define ABOUT_NO_FEEDBACK_TEXT QT_TRANSLATE_NOOP("sntp-clock", "表示のフィードバックはありません: 秒が画面に出た時刻は分かりません")
// As ABOUT_SHOWN, for when the frames were handed to the window system.
#define IDS_ABOUT_SENT 365
#define ABOUT_SENT_TEXT QT_TRANSLATE_NOOP("sntp-clock", "ウィンドウシステムへの送出 (直近 %1 秒): 秒の境目から 中央値 %2 ms、95% %3 ms、最大 %4 ms")

// The time servers' dialog.
#define IDS_SERVERS_CAPTION 250
#define SERVERS_CAPTION_TEXT QT_TRANSLATE_NOOP("sntp-clock", "時刻サーバー")
#define IDS_SERVERS_NOTE 251
#define SERVERS_NOTE_TEXT QT_TRANSLATE_NOOP("sntp-clock", "HOST[:PORT] を 4 つまで (すべて空欄なら組み込みのサーバー)")
#define IDS_SERVERS_CANCEL 252
#define SERVERS_CANCEL_TEXT QT_TRANSLATE_NOOP("sntp-clock", "キャンセル")
#define IDS_SERVERS_TOO_MANY 253
#define SERVERS_TOO_MANY_TEXT QT_TRANSLATE_NOOP("sntp-clock", "時刻サーバーは %1 つまでです")
#define IDS_SERVER_NOT_HOST_PORT 254
#define SERVER_NOT_HOST_PORT_TEXT QT_TRANSLATE_NOOP("sntp-clock", "サーバー %1: \"%2\" は HOST[:PORT] ではありません")
#define IDS_SERVER_TOO_LONG 258
#define SERVER_TOO_LONG_TEXT QT_TRANSLATE_NOOP("sntp-clock", "サーバー %1: 名前は %2 文字までです")
#define IDS_SERVER_TWICE 257
#define SERVER_TWICE_TEXT QT_TRANSLATE_NOOP("sntp-clock", "サーバー %1 はサーバー %2 と同じです")
#define IDS_SERVERS_NOT_SAVED 255
#define SERVERS_NOT_SAVED_TEXT QT_TRANSLATE_NOOP("sntp-clock", "時刻サーバーを保存できませんでした")
#define IDS_SERVERS_NEXT_START 256
#define SERVERS_NEXT_START_TEXT QT_TRANSLATE_NOOP("sntp-clock", "この実行ではコマンドラインの --server を使います。選んだサーバーは次の起動から使います")

// The command line's answers. In the usage, %1 is the program's name, %2
// as many spaces, %3 the built-in server and %4 the most servers.
#define IDS_USAGE 270
#define USAGE_TEXT QT_TRANSLATE_NOOP("sntp-clock", \
    "使い方: %1 [--server [nts:]HOST[:PORT]]... [--nts-trust FILE]\n" \
    "         %2[--daylight-saving] [--on-top] [--verbose]\n" \
    "        %1 --help | --version\n" \
    "\n" \
    "地域の標準時 (指定しないかぎり夏時間は加えません) を時刻サーバーに SNTP で\n" \
    "合わせて表示し、現在のディレクトリにある Qarn.txt のアラームを鳴らします。\n" \
    "音はスペースキーかクリックで止まります。\n" \
    "\n" \
    "  --server HOST[:PORT]  %3 の代わりにこの時刻サーバーに問い合わせる\n" \
    "                        (名前、IPv4 アドレスまたは [IPv6] アドレス。ポートを\n" \
    "                        書かなければ 123)。%4 つまで書け、そのうち多くが\n" \
    "                        一致する時刻を表示する\n" \
    "  --server nts:HOST[:PORT]  Network Time Security で認証した時刻を\n" \
    "                        このサーバーに問い合わせる (PORT は鍵交換のポート、\n" \
    "                        書かなければ 4460)\n" \
    "  --nts-trust FILE      NTS の証明書をシステムの信頼ストアでなく FILE の\n" \
    "                        証明書で確かめる\n" \
    "  --daylight-saving     デスクトップと同じく夏時間を含めた時刻を表示する\n" \
    "  --on-top              ウィンドウを常に手前に表示する\n" \
    "  --verbose             秒ごとに一行、その秒の画面への送出と表示の時刻を\n" \
    "                        標準エラーに書く\n" \
    "  --help                これを表示して終わる\n" \
    "  --version             バージョンを表示して終わる\n")
#define IDS_USAGE_SERVER_MISSING 271
#define USAGE_SERVER_MISSING_TEXT QT_TRANSLATE_NOOP("sntp-clock", "--server には HOST[:PORT] が要ります")
#define IDS_USAGE_UNKNOWN_OPTION 272
#define USAGE_UNKNOWN_OPTION_TEXT QT_TRANSLATE_NOOP("sntp-clock", "知らないオプションです: %1")
#define IDS_USAGE_TOO_MANY_SERVERS 273
#define USAGE_TOO_MANY_SERVERS_TEXT QT_TRANSLATE_NOOP("sntp-clock", "--server は %1 回までです")
#define IDS_USAGE_NO_NTS 275
#define USAGE_NO_NTS_TEXT QT_TRANSLATE_NOOP("sntp-clock", "この版は NTS を使えません: %1")
#define IDS_USAGE_TRUST_MISSING 276
#define USAGE_TRUST_MISSING_TEXT QT_TRANSLATE_NOOP("sntp-clock", "--nts-trust には FILE が要ります")
#define IDS_USAGE_NOT_A_SERVER 274
#define USAGE_NOT_A_SERVER_TEXT QT_TRANSLATE_NOOP("sntp-clock", "サーバーではありません: %1")

// The days of the week, Sunday first, and every day.
#define IDS_DAY_SUNDAY 290
#define DAY_SUNDAY_TEXT QT_TRANSLATE_NOOP("sntp-clock", "日")
#define IDS_DAY_MONDAY 291
#define DAY_MONDAY_TEXT QT_TRANSLATE_NOOP("sntp-clock", "月")
#define IDS_DAY_TUESDAY 292
#define DAY_TUESDAY_TEXT QT_TRANSLATE_NOOP("sntp-clock", "火")
#define IDS_DAY_WEDNESDAY 293
#define DAY_WEDNESDAY_TEXT QT_TRANSLATE_NOOP("sntp-clock", "水")
#define IDS_DAY_THURSDAY 294
#define DAY_THURSDAY_TEXT QT_TRANSLATE_NOOP("sntp-clock", "木")
#define IDS_DAY_FRIDAY 295
#define DAY_FRIDAY_TEXT QT_TRANSLATE_NOOP("sntp-clock", "金")
#define IDS_DAY_SATURDAY 296
#define DAY_SATURDAY_TEXT QT_TRANSLATE_NOOP("sntp-clock", "土")
#define IDS_EVERY_DAY 297
#define EVERY_DAY_TEXT QT_TRANSLATE_NOOP("sntp-clock", "毎日")

// The alarms' dialog, and an alarm's.
#define IDS_ALARMS_CAPTION 300
#define ALARMS_CAPTION_TEXT QT_TRANSLATE_NOOP("sntp-clock", "アラーム")
#define IDS_ALARMS_COLUMN_ON 301
#define ALARMS_COLUMN_ON_TEXT QT_TRANSLATE_NOOP("sntp-clock", "オン")
#define IDS_ALARMS_COLUMN_TIME 302
#define ALARMS_COLUMN_TIME_TEXT QT_TRANSLATE_NOOP("sntp-clock", "時刻")
#define IDS_ALARMS_COLUMN_DAYS 303
#define ALARMS_COLUMN_DAYS_TEXT QT_TRANSLATE_NOOP("sntp-clock", "曜日")
#define IDS_ALARMS_COLUMN_LABEL 304
#define ALARMS_COLUMN_LABEL_TEXT QT_TRANSLATE_NOOP("sntp-clock", "名前")
#define IDS_ALARMS_COLUMN_SOUND 305
#define ALARMS_COLUMN_SOUND_TEXT QT_TRANSLATE_NOOP("sntp-clock", "音")
#define IDS_ALARMS_COLUMN_STATE 306
#define ALARMS_COLUMN_STATE_TEXT QT_TRANSLATE_NOOP("sntp-clock", "状態")
#define IDS_ALARMS_ADD 307
#define ALARMS_ADD_TEXT QT_TRANSLATE_NOOP("sntp-clock", "追加(&A)...")
#define IDS_ALARMS_CHANGE 308
#define ALARMS_CHANGE_TEXT QT_TRANSLATE_NOOP("sntp-clock", "変更(&C)...")
#define IDS_ALARMS_REMOVE 309
#define ALARMS_REMOVE_TEXT QT_TRANSLATE_NOOP("sntp-clock", "削除(&R)")
#define IDS_ALARMS_PLAY 310
#define ALARMS_PLAY_TEXT QT_TRANSLATE_NOOP("sntp-clock", "試聴(&P)")
#define IDS_ALARMS_CLOSE 311
#define ALARMS_CLOSE_TEXT QT_TRANSLATE_NOOP("sntp-clock", "閉じる")
#define IDS_ALARMS_SNOOZE 312
#define ALARMS_SNOOZE_TEXT QT_TRANSLATE_NOOP("sntp-clock", "スヌーズ (分):")
#define IDS_ALARM_CAPTION 313
#define ALARM_CAPTION_TEXT QT_TRANSLATE_NOOP("sntp-clock", "アラームの設定")
#define IDS_ALARM_TIME 314
#define ALARM_TIME_TEXT QT_TRANSLATE_NOOP("sntp-clock", "時刻:")
#define IDS_ALARM_DAYS 315
#define ALARM_DAYS_TEXT QT_TRANSLATE_NOOP("sntp-clock", "曜日:")
#define IDS_ALARM_LABEL 316
#define ALARM_LABEL_TEXT QT_TRANSLATE_NOOP("sntp-clock", "名前:")
#define IDS_ALARM_SOUND 317
#define ALARM_SOUND_TEXT QT_TRANSLATE_NOOP("sntp-clock", "音:")
#define IDS_ALARM_CHOOSE 318
#define ALARM_CHOOSE_TEXT QT_TRANSLATE_NOOP("sntp-clock", "選ぶ(&B)...")
#define IDS_ALARM_WAVE_FILTER 319
#define ALARM_WAVE_FILTER_TEXT QT_TRANSLATE_NOOP("sntp-clock", "WAVE ファイル (*.wav *.wave)")
#define IDS_ALARM_WEEKDAYS 320
#define ALARM_WEEKDAYS_TEXT QT_TRANSLATE_NOOP("sntp-clock", "平日")
#define IDS_ALARM_WEEKENDS 321
#define ALARM_WEEKENDS_TEXT QT_TRANSLATE_NOOP("sntp-clock", "週末")
#define IDS_ALARM_OK 322
#define ALARM_OK_TEXT QT_TRANSLATE_NOOP("sntp-clock", "OK")
#define IDS_ALARM_CANCEL 323
#define ALARM_CANCEL_TEXT QT_TRANSLATE_NOOP("sntp-clock", "キャンセル")
#define IDS_ALARM_OFF 330
#define ALARM_OFF_TEXT QT_TRANSLATE_NOOP("sntp-clock", "オフ")
#define IDS_ALARM_NEXT 331
#define ALARM_NEXT_TEXT QT_TRANSLATE_NOOP("sntp-clock", "次は %1 %2")
#define IDS_ALARM_NO_FILE 332
#define ALARM_NO_FILE_TEXT QT_TRANSLATE_NOOP("sntp-clock", "音のファイルがありません")
#define IDS_ALARM_UNOPENABLE 333
#define ALARM_UNOPENABLE_TEXT QT_TRANSLATE_NOOP("sntp-clock", "音のファイルを開けません")
#define IDS_ALARM_NOT_REGULAR 334
#define ALARM_NOT_REGULAR_TEXT QT_TRANSLATE_NOOP("sntp-clock", "音のファイルが通常のファイルではありません")
#define IDS_ALARM_TOO_LARGE 335
#define ALARM_TOO_LARGE_TEXT QT_TRANSLATE_NOOP("sntp-clock", "音のファイルが 64 MiB を超えています")
#define IDS_ALARM_OVER_TOTAL 336
#define ALARM_OVER_TOTAL_TEXT QT_TRANSLATE_NOOP("sntp-clock", "音の合計が 256 MiB を超えます")
#define IDS_ALARM_READ_ERROR 337
#define ALARM_READ_ERROR_TEXT QT_TRANSLATE_NOOP("sntp-clock", "音のファイルの読み取りエラー")
#define IDS_ALARM_NOT_PLAYABLE 338
#define ALARM_NOT_PLAYABLE_TEXT QT_TRANSLATE_NOOP("sntp-clock", "再生できる WAVE ではないので鳴りません")
#define IDS_ALARM_LINE_TOO_LONG 339
#define ALARM_LINE_TOO_LONG_TEXT QT_TRANSLATE_NOOP("sntp-clock", "行が 8192 バイトを超えています")
#define IDS_ALARM_KIND_CASE 340
#define ALARM_KIND_CASE_TEXT QT_TRANSLATE_NOOP("sntp-clock", "種類が \"A\" ではありません")
#define IDS_ALARM_TOO_FEW_FIELDS 341
#define ALARM_TOO_FEW_FIELDS_TEXT QT_TRANSLATE_NOOP("sntp-clock", "音のファイルが書かれていません")
#define IDS_ALARM_NOT_TIME 342
#define ALARM_NOT_TIME_TEXT QT_TRANSLATE_NOOP("sntp-clock", "時刻が HH:MM:SS ではありません")
#define IDS_ALARM_DAYS_UNREAD 343
#define ALARM_DAYS_UNREAD_TEXT QT_TRANSLATE_NOOP("sntp-clock", "曜日を読めないので毎日鳴ります")
#define IDS_ALARMS_SAVE_FAILED 350
#define ALARMS_SAVE_FAILED_TEXT QT_TRANSLATE_NOOP("sntp-clock", "%1 を保存できませんでした: %2")
#define IDS_ALARMS_CHANGED_ON_DISK 351
#define ALARMS_CHANGED_ON_DISK_TEXT QT_TRANSLATE_NOOP("sntp-clock", "%1 はほかで変更されていました: 読み直しました")
#define IDS_ALARMS_TOO_LARGE 352
#define ALARMS_TOO_LARGE_TEXT QT_TRANSLATE_NOOP("sntp-clock", "%1 は 64 MiB を超えるので変更できません")
#define IDS_ALARMS_UNREADABLE 353
#define ALARMS_UNREADABLE_TEXT QT_TRANSLATE_NOOP("sntp-clock", "%1 を読めないので変更できません")
#define IDS_ALARM_NEEDS_SOUND 354
#define ALARM_NEEDS_SOUND_TEXT QT_TRANSLATE_NOOP("sntp-clock", "音のファイルを選んでください")
#define IDS_ALARM_COMMA 355
#define ALARM_COMMA_TEXT QT_TRANSLATE_NOOP("sntp-clock", "音のファイルのパスに \",\" は使えません")
#define IDS_ALARM_LINE_END 356
#define ALARM_LINE_END_TEXT QT_TRANSLATE_NOOP("sntp-clock", "改行は使えません")
#define IDS_ALARM_TOO_LONG 357
#define ALARM_TOO_LONG_TEXT QT_TRANSLATE_NOOP("sntp-clock", "行が 8192 バイトを超えます")
#define IDS_ALARM_NO_DAYS 358
#define ALARM_NO_DAYS_TEXT QT_TRANSLATE_NOOP("sntp-clock", "曜日を 1 つ以上選んでください")
#define IDS_ALARM_CODE_PAGE 359
#define ALARM_CODE_PAGE_TEXT QT_TRANSLATE_NOOP("sntp-clock", "%1 はシステムの文字コードで書けません")
