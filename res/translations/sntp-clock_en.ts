<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>sntp-clock</name>
    <message>
        <source>時計</source>
        <translation>Clock</translation>
    </message>
    <message>
        <source>Windows ソケットの初期化に失敗しました。</source>
        <translation>Windows sockets could not be initialized.</translation>
    </message>
    <message>
        <source>&#x3000;再生中 (スペースキーで停止)</source>
        <translation> · Playing (Space stops it)</translation>
    </message>
    <message>
        <source>時刻サーバーからの応答はまだありません</source>
        <translation>No answer from the time server yet</translation>
    </message>
    <message>
        <source>同期 %1 %2 秒</source>
        <translation>Synced %1, %2 s</translation>
    </message>
    <message>
        <source>同期失敗 %1 %2</source>
        <translation>Sync failed %1: %2</translation>
    </message>
    <message>
        <source>応答なし</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>サーバー名を解決できず</source>
        <translation>the server&apos;s name was not found</translation>
    </message>
    <message>
        <source>応答を使えず</source>
        <translation>the answer could not be used</translation>
    </message>
    <message>
        <source>サーバーが間隔を求めた</source>
        <translation>the server asked for a longer interval</translation>
    </message>
    <message>
        <source>時刻サーバーに拒否されました (%1): 再起動まで問い合わせません</source>
        <translation>Refused by the time server (%1): not asked again until a restart</translation>
    </message>
    <message>
        <source>時刻サーバー %1 の時刻は他と一致しません</source>
        <translation>The time of time server %1 disagrees with the others</translation>
    </message>
    <message>
        <source>時刻サーバーの時刻が一致しません: 表示中のずれを保ちます</source>
        <translation>The time servers disagree: the offset in use is kept</translation>
    </message>
    <message>
        <source>時刻サーバーの新しい応答が足りません: 表示中のずれを保ちます</source>
        <translation>Too few recent answers from the time servers to choose: the offset in use is kept</translation>
    </message>
    <message>
        <source>標準時 (%1) で表示中、夏時間は含みません</source>
        <translation>Showing standard time (%1), without daylight saving</translation>
    </message>
    <message>
        <source>音を止める(&amp;S)</source>
        <translation>&amp;Stop the sound</translation>
    </message>
    <message>
        <source>常に手前に表示(&amp;T)</source>
        <translation>Always on &amp;top</translation>
    </message>
    <message>
        <source>タイトルバーを表示(&amp;B)</source>
        <translation>Show the title &amp;bar</translation>
    </message>
    <message>
        <source>夏時間で表示(&amp;D)</source>
        <translation>&amp;Daylight saving time</translation>
    </message>
    <message>
        <source>時刻サーバー(&amp;N)...</source>
        <translation>Time ser&amp;vers...</translation>
    </message>
    <message>
        <source>アラームを読み直す(&amp;R)</source>
        <translation>&amp;Reload alarms</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;A)</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>時刻サーバー: %1</source>
        <translation>Time servers: %1</translation>
    </message>
    <message>
        <source>時刻サーバー</source>
        <translation>Time servers</translation>
    </message>
    <message>
        <source>HOST[:PORT] を 4 つまで (すべて空欄なら組み込みのサーバー)</source>
        <translation>Up to 4 HOST[:PORT] (all empty: the built-in server)</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>時刻サーバーは %1 つまでです</source>
        <translation>At most %1 time servers</translation>
    </message>
    <message>
        <source>サーバー %1: &quot;%2&quot; は HOST[:PORT] ではありません</source>
        <translation>Server %1: &quot;%2&quot; is not HOST[:PORT]</translation>
    </message>
    <message>
        <source>サーバー %1: 名前は %2 文字までです</source>
        <translation>Server %1: a name has at most %2 characters</translation>
    </message>
    <message>
        <source>サーバー %1 はサーバー %2 と同じです</source>
        <translation>Server %1 is the same as server %2</translation>
    </message>
    <message>
        <source>時刻サーバーを保存できませんでした</source>
        <translation>The time servers could not be saved</translation>
    </message>
    <message>
        <source>この実行ではコマンドラインの --server を使います。選んだサーバーは次の起動から使います</source>
        <translation>This run asks the servers of the command line&apos;s --server. The servers chosen are asked from the next start on</translation>
    </message>
    <message>
        <source>--server には HOST[:PORT] が要ります</source>
        <translation>--server needs HOST[:PORT]</translation>
    </message>
    <message>
        <source>知らないオプションです: %1</source>
        <translation>unknown option: %1</translation>
    </message>
    <message>
        <source>--server は %1 回までです</source>
        <translation>--server given more than %1 times</translation>
    </message>
    <message>
        <source>サーバーではありません: %1</source>
        <translation>not a server: %1</translation>
    </message>
    <message>
        <source>NTS の証明書を信頼できず</source>
        <translation>the NTS certificate is not trusted</translation>
    </message>
    <message>
        <source>NTS の証明書が別の名前</source>
        <translation>the NTS certificate names another host</translation>
    </message>
    <message>
        <source>NTS の鍵交換に失敗</source>
        <translation>the NTS key exchange failed</translation>
    </message>
    <message>
        <source>応答を認証できず</source>
        <translation>the answer was not authentic</translation>
    </message>
    <message>
        <source>%1 (NTS で認証済み)</source>
        <translation>%1 (authenticated by NTS)</translation>
    </message>
    <message>
        <source>使い方: %1 [--server [nts:]HOST[:PORT]]... [--nts-trust FILE]
         %2[--daylight-saving] [--on-top] [--verbose]
        %1 --help | --version

地域の標準時 (指定しないかぎり夏時間は加えません) を時刻サーバーに SNTP で
合わせて表示し、現在のディレクトリにある Qarn.txt のアラームを鳴らします。
音はスペースキーかクリックで止まります。

  --server HOST[:PORT]  %3 の代わりにこの時刻サーバーに問い合わせる
                        (名前、IPv4 アドレスまたは [IPv6] アドレス。ポートを
                        書かなければ 123)。%4 つまで書け、そのうち多くが
                        一致する時刻を表示する
  --server nts:HOST[:PORT]  Network Time Security で認証した時刻を
                        このサーバーに問い合わせる (PORT は鍵交換のポート、
                        書かなければ 4460)
  --nts-trust FILE      NTS の証明書をシステムの信頼ストアでなく FILE の
                        証明書で確かめる
  --daylight-saving     デスクトップと同じく夏時間を含めた時刻を表示する
  --on-top              ウィンドウを常に手前に表示する
  --verbose             秒ごとに一行、その秒の画面への送出と表示の時刻を
                        標準エラーに書く
  --help                これを表示して終わる
  --version             バージョンを表示して終わる
</source>
        <translation>Usage: %1 [--server [nts:]HOST[:PORT]]... [--nts-trust FILE]
        %2[--daylight-saving] [--on-top] [--verbose]
       %1 --help | --version

Shows the time of day in the zone&apos;s standard time (daylight saving is
not added unless asked for), corrected against a time server by SNTP,
and plays the alarms listed in Qarn.txt in the current directory.
Space or a click stops a sound.

  --server HOST[:PORT]  ask this time server (a name, an IPv4 address or
                        an [IPv6] address; port 123 if none is given)
                        instead of %3; up to %4 of them,
                        the time shown being what most of them agree on
  --server nts:HOST[:PORT]  ask this server for time authenticated by
                        Network Time Security (PORT: its key exchange&apos;s,
                        4460 if none is given)
  --nts-trust FILE      check NTS certificates against those in FILE
                        instead of the system&apos;s trust store
  --daylight-saving     show the zone&apos;s time with daylight saving, as
                        the desktop does
  --on-top              keep the window above others
  --verbose             print a line a second on stderr: when that
                        second was committed and presented, and the lead
  --help                show this and exit
  --version             show the version and exit
</translation>
    </message>
    <message>
        <source>この版は NTS を使えません: %1</source>
        <translation>this build has no NTS: %1</translation>
    </message>
    <message>
        <source>--nts-trust には FILE が要ります</source>
        <translation>--nts-trust needs FILE</translation>
    </message>
    <message>
        <source>アラーム %1</source>
        <translation>Alarm %1</translation>
    </message>
    <message>
        <source>スヌーズ中: %1 にもう一度鳴ります</source>
        <translation>Snoozed: rings again at %1</translation>
    </message>
    <message>
        <source>次のアラーム %1</source>
        <translation>Next alarm %1</translation>
    </message>
    <message>
        <source>アラームは鳴りません: 音声出力の装置がありません</source>
        <translation>Alarms are silent: no sound device</translation>
    </message>
    <message>
        <source>鳴らないアラームが %1 件あります: アラーム... を見てください</source>
        <translation>%1 alarms will not ring: see Alarms...</translation>
    </message>
    <message>
        <source>%1 分後にもう一度鳴らす(&amp;Z)</source>
        <translation>Snoo&amp;ze %1 minutes</translation>
    </message>
    <message>
        <source>日</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>月</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>火</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>水</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>木</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>金</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>土</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>毎日</source>
        <translation>Every day</translation>
    </message>
    <message>
        <source>アラーム(&amp;L)...</source>
        <translation>A&amp;larms...</translation>
    </message>
    <message>
        <source>アラーム</source>
        <translation>Alarms</translation>
    </message>
    <message>
        <source>オン</source>
        <translation>On</translation>
    </message>
    <message>
        <source>時刻</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>曜日</source>
        <translation>Days</translation>
    </message>
    <message>
        <source>名前</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>音</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>状態</source>
        <translation>State</translation>
    </message>
    <message>
        <source>追加(&amp;A)...</source>
        <translation>&amp;Add...</translation>
    </message>
    <message>
        <source>変更(&amp;C)...</source>
        <translation>&amp;Change...</translation>
    </message>
    <message>
        <source>削除(&amp;R)</source>
        <translation>&amp;Remove</translation>
    </message>
    <message>
        <source>試聴(&amp;P)</source>
        <translation>&amp;Play</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>スヌーズ (分):</source>
        <translation>Snooze (minutes):</translation>
    </message>
    <message>
        <source>アラームの設定</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>時刻:</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>曜日:</source>
        <translation>Days:</translation>
    </message>
    <message>
        <source>名前:</source>
        <translation>Label:</translation>
    </message>
    <message>
        <source>音:</source>
        <translation>Sound:</translation>
    </message>
    <message>
        <source>選ぶ(&amp;B)...</source>
        <translation>&amp;Browse...</translation>
    </message>
    <message>
        <source>WAVE ファイル (*.wav *.wave)</source>
        <translation>WAVE files (*.wav *.wave)</translation>
    </message>
    <message>
        <source>平日</source>
        <translation>Weekdays</translation>
    </message>
    <message>
        <source>週末</source>
        <translation>Weekends</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>オフ</source>
        <translation>off</translation>
    </message>
    <message>
        <source>次は %1 %2</source>
        <translation>next %1 %2</translation>
    </message>
    <message>
        <source>音のファイルがありません</source>
        <translation>no such sound file</translation>
    </message>
    <message>
        <source>音のファイルを開けません</source>
        <translation>the sound file cannot be opened</translation>
    </message>
    <message>
        <source>音のファイルが通常のファイルではありません</source>
        <translation>the sound file is not a regular file</translation>
    </message>
    <message>
        <source>音のファイルが 64 MiB を超えています</source>
        <translation>the sound file is larger than 64 MiB</translation>
    </message>
    <message>
        <source>音の合計が 256 MiB を超えます</source>
        <translation>past the 256 MiB of all sounds</translation>
    </message>
    <message>
        <source>音のファイルの読み取りエラー</source>
        <translation>the sound file could not be read</translation>
    </message>
    <message>
        <source>再生できる WAVE ではないので鳴りません</source>
        <translation>not a WAVE that can be played: silent</translation>
    </message>
    <message>
        <source>行が 8192 バイトを超えています</source>
        <translation>the line is longer than 8192 bytes</translation>
    </message>
    <message>
        <source>種類が &quot;A&quot; ではありません</source>
        <translation>its kind is not &quot;A&quot;</translation>
    </message>
    <message>
        <source>音のファイルが書かれていません</source>
        <translation>no sound file is named</translation>
    </message>
    <message>
        <source>時刻が HH:MM:SS ではありません</source>
        <translation>the time is not HH:MM:SS</translation>
    </message>
    <message>
        <source>曜日を読めないので毎日鳴ります</source>
        <translation>days not understood: rings every day</translation>
    </message>
    <message>
        <source>%1 を保存できませんでした: %2</source>
        <translation>%1 could not be saved: %2</translation>
    </message>
    <message>
        <source>%1 はほかで変更されていました: 読み直しました</source>
        <translation>%1 was changed elsewhere: it has been read again</translation>
    </message>
    <message>
        <source>%1 は 64 MiB を超えるので変更できません</source>
        <translation>%1 is larger than 64 MiB: it cannot be changed</translation>
    </message>
    <message>
        <source>%1 を読めないので変更できません</source>
        <translation>%1 cannot be read: it cannot be changed</translation>
    </message>
    <message>
        <source>音のファイルを選んでください</source>
        <translation>Choose a sound file</translation>
    </message>
    <message>
        <source>音のファイルのパスに &quot;,&quot; は使えません</source>
        <translation>A sound file&apos;s path cannot hold &quot;,&quot;</translation>
    </message>
    <message>
        <source>改行は使えません</source>
        <translation>Line ends cannot be used</translation>
    </message>
    <message>
        <source>行が 8192 バイトを超えます</source>
        <translation>The line would pass 8192 bytes</translation>
    </message>
    <message>
        <source>曜日を 1 つ以上選んでください</source>
        <translation>Choose at least one day</translation>
    </message>
    <message>
        <source>%1 はシステムの文字コードで書けません</source>
        <translation>%1 cannot be written in the system&apos;s code page</translation>
    </message>
    <message>
        <source>画面に表示された時刻 (直近 %1 秒): 秒の境目から 中央値 %2 ms、95% %3 ms、最大 %4 ms</source>
        <translation>Shown on the screen (last %1 s): %2 ms median, %3 ms 95th percentile, %4 ms most after each second&apos;s boundary</translation>
    </message>
    <message>
        <source>リフレッシュに間に合わなかった秒: %2 秒中 %1、境目より前: %3 (時刻は%4による)</source>
        <translation>Seconds that missed their refresh: %1 of %2, before the boundary: %3 (timed by %4)</translation>
    </message>
    <message>
        <source>ディスプレイのリフレッシュ</source>
        <translation>the display&apos;s refresh</translation>
    </message>
    <message>
        <source>コンポジターのタイマー</source>
        <translation>the compositor&apos;s timer</translation>
    </message>
    <message>
        <source>表示のフィードバックはありません: 秒が画面に出た時刻は分かりません</source>
        <translation>No presentation feedback is available: when each second reached the screen is not known</translation>
    </message>
    <message>
        <source>ウィンドウシステムへの送出 (直近 %1 秒): 秒の境目から 中央値 %2 ms、95% %3 ms、最大 %4 ms</source>
        <translation>Sent to the window system (last %1 s): %2 ms median, %3 ms 95th percentile, %4 ms most after each second&apos;s boundary</translation>
    </message>
</context>
</TS>
