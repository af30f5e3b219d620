<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>Enclosure</name>
    <message>
        <source>%1 バイト</source>
        <translation>%1 bytes</translation>
    </message>
</context>
<context>
    <name>QtPlatform</name>
    <message>
        <source>はい</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>いいえ</source>
        <translation>No</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>frmAbout</name>
    <message>
        <source>Tidewell Client - ﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>Tidewell Client - About</translation>
    </message>
</context>
<context>
    <name>frmHistory</name>
    <message>
        <source>リストから１件選択してください。</source>
        <translation>Select a posting in the list.</translation>
    </message>
    <message>
        <source>ポップアップ情報を削除してよろしいですか?</source>
        <translation>Delete the popup information?</translation>
    </message>
    <message>
        <source>全件削除が選択されています。本当によろしいですか?</source>
        <translation>You chose to delete every posting. Are you sure?</translation>
    </message>
    <message>
        <source>リストに値がありません。</source>
        <translation>The list is empty.</translation>
    </message>
    <message>
        <source>履歴が更新されたため、削除しませんでした。もう一度選択してください。</source>
        <translation>The history changed, so nothing was deleted. Please select again.</translation>
    </message>
    <message>
        <source>Tidewell Client - 履歴</source>
        <translation>Tidewell Client - History</translation>
    </message>
    <message>
        <source>ｻｲﾄ</source>
        <translation>Site</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>表示</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>全て削除</source>
        <translation>Delete all</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ</source>
        <translation>File</translation>
    </message>
</context>
<context>
    <name>frmOption</name>
    <message>
        <source>Tidewell Client - ｵﾌﾟｼｮﾝ</source>
        <translation>Tidewell Client - Options</translation>
    </message>
    <message>
        <source>ﾌﾟﾛｷｼを使用する</source>
        <translation>Use a proxy</translation>
    </message>
    <message>
        <source>チェックするとプロキシを経由して接続を行います</source>
        <translation>When ticked, connections go through the proxy</translation>
    </message>
    <message>
        <source>ｱﾄﾞﾚｽ</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>プロキシのアドレスを指定します</source>
        <translation>The proxy&apos;s host name or address</translation>
    </message>
    <message>
        <source>ﾎﾟｰﾄ</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>プロキシのポート番号を指定します</source>
        <translation>The proxy&apos;s port number</translation>
    </message>
    <message>
        <source>新着確認間隔</source>
        <translation>Check every</translation>
    </message>
    <message>
        <source>分ごと</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>ポップアップ情報を取得したらWAVを鳴らす</source>
        <translation>Play a WAV sound when popup information arrives</translation>
    </message>
    <message>
        <source>ポップアップ情報を受信した際にＷＡＶを鳴らします</source>
        <translation>Plays the WAV file when popup information arrives</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ名</source>
        <translation>File</translation>
    </message>
    <message>
        <source>ＷＡＶファイルを指定します</source>
        <translation>The WAV file to play</translation>
    </message>
    <message>
        <source>起動時は常に最小化</source>
        <translation>Always start in the tray</translation>
    </message>
    <message>
        <source>チェックすると、起動時に自動的にタスクトレイに入ります</source>
        <translation>When ticked, the program goes to the tray when it starts</translation>
    </message>
    <message>
        <source>ログイン時に起動する</source>
        <translation>Start at login</translation>
    </message>
    <message>
        <source>チェックすると、ログインした時に自動的に起動します</source>
        <translation>When ticked, the program starts when you log in</translation>
    </message>
    <message>
        <source>ＯＫ</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>数字以外の文字が入力されています。</source>
        <translation>Only digits may be entered here.</translation>
    </message>
    <message>
        <source>0以上の値を入力して下さい。</source>
        <translation>Enter a value of at least 1.</translation>
    </message>
    <message>
        <source>60以下の値を入力して下さい。</source>
        <translation>Enter a value of at most 60.</translation>
    </message>
    <message>
        <source>言語</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>システムの設定に従う</source>
        <translation>Follow the system</translation>
    </message>
    <message>
        <source>表示する言語です。次に起動した時から切り替わります</source>
        <translation>The language of the windows; a change applies from the next start</translation>
    </message>
    <message>
        <source>表示する言語は次に起動した時から切り替わります。</source>
        <translation>The new language applies from the next start of the program.</translation>
    </message>
</context>
<context>
    <name>frmPopUp</name>
    <message>
        <source>Tidewell Client - 新着情報</source>
        <translation>Tidewell Client - New posting</translation>
    </message>
    <message>
        <source>ＯＫ</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>履歴</source>
        <translation>History</translation>
    </message>
    <message>
        <source>ポップアップ情報</source>
        <translation>Popup information</translation>
    </message>
    <message>
        <source>ｻｲﾄ名</source>
        <translation>Site</translation>
    </message>
    <message>
        <source>対象サイトの名称です</source>
        <translation>The name of the site</translation>
    </message>
    <message>
        <source>ｻﾌﾞｼﾞｪｸﾄ</source>
        <translation>Subject</translation>
    </message>
    <message>
        <source>ポップアップ情報のタイトルです</source>
        <translation>The title of the posting</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>このＵＲＬが送信されています</source>
        <translation>The address this posting sends</translation>
    </message>
    <message>
        <source>表示</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>ﾒｯｾｰｼﾞ</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>ポップアップ情報の本文です</source>
        <translation>The text of the posting</translation>
    </message>
    <message>
        <source>ウィンドウを開かずに履歴に入れた新着情報の件数です</source>
        <translation>New postings that went to the history without a window of their own</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ</source>
        <translation>File</translation>
    </message>
    <message numerus="yes">
        <source>ほかに %n 件の新着</source>
        <translation>
            <numerusform>%n more new posting</numerusform>
            <numerusform>%n more new postings</numerusform>
        </translation>
    </message>
    <message>
        <source>添付</source>
        <translation>Attached</translation>
    </message>
    <message>
        <source>この投稿に添付されたファイルです</source>
        <translation>The file this posting brings along</translation>
    </message>
    <message>
        <source>添付ファイルの種類と大きさです</source>
        <translation>The attached file&apos;s type and size</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
</context>
<context>
    <name>frmSite</name>
    <message>
        <source>Tidewell Client - サイト情報</source>
        <translation>Tidewell Client - Site</translation>
    </message>
    <message>
        <source>ポップアップ情報の新着確認を行わない</source>
        <translation>Do not check this site for new postings</translation>
    </message>
    <message>
        <source>ここをチェックすると、一時的に自動巡回からはずされます</source>
        <translation>When ticked, the site is left out of the checks for the time being</translation>
    </message>
    <message>
        <source>ｻｲﾄ名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>サイト名が表示されます。一時的に変更することも可能ですが、ポップアップ情報を取得した際に戻ります</source>
        <translation>The site&apos;s name. You may change it for a while; it comes back when the site&apos;s popup information arrives</translation>
    </message>
    <message>
        <source>ｱﾄﾞﾚｽ</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>ポップアップ情報ファイルのアドレスを指定します</source>
        <translation>The address of the popup information file</translation>
    </message>
    <message>
        <source>Plugin</source>
        <translation>Plugin</translation>
    </message>
    <message>
        <source>ここのｻｲﾄにはﾌﾟﾛｷｼを使用しない</source>
        <translation>Do not use the proxy for this site</translation>
    </message>
    <message>
        <source>チェックするとプロキシを経由しないで接続します</source>
        <translation>When ticked, the site is reached without the proxy</translation>
    </message>
    <message>
        <source>URLが変更された時は自動的に更新する</source>
        <translation>Follow the site when its address changes</translation>
    </message>
    <message>
        <source>対象のサイトのＵＲＬの変更情報を受信した際に、自動的に対象先のＵＲＬの更新をかけます</source>
        <translation>When the site announces a new address, its address here changes to it</translation>
    </message>
    <message>
        <source>ＯＫ</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>ｻｲﾄの追加</source>
        <translation>Add a site</translation>
    </message>
    <message>
        <source>ｻｲﾄの修正</source>
        <translation>Edit the site</translation>
    </message>
</context>
<context>
    <name>frmSiteList</name>
    <message>
        <source>Tidewell Client - サイト一覧</source>
        <translation>Tidewell Client - Sites</translation>
    </message>
    <message>
        <source>サイト名</source>
        <translation>Site</translation>
    </message>
    <message>
        <source>アドレス</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>最終更新日</source>
        <translation>Updated</translation>
    </message>
    <message>
        <source>有効</source>
        <translation>On</translation>
    </message>
    <message>
        <source>サイトの一覧です</source>
        <translation>The subscribed sites</translation>
    </message>
    <message>
        <source>ポップアップ情報を取得したらポップアップして表示する</source>
        <translation>Show new popup information in popup windows</translation>
    </message>
    <message>
        <source>ポップアップ表示を停止します&#x3000;ただし通信異常の説明は表示されます</source>
        <translation>Clear it to stop the popup windows; failed connections are still reported</translation>
    </message>
    <message>
        <source>常駐解除</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>ｵﾌﾟｼｮﾝ</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>About</translation>
    </message>
    <message>
        <source>ｻｲﾄ情報(&amp;S)</source>
        <translation>&amp;Site</translation>
    </message>
    <message>
        <source>新着情報受信(&amp;L)</source>
        <translation>&amp;Check now</translation>
    </message>
    <message>
        <source>履歴(&amp;H)</source>
        <translation>&amp;History</translation>
    </message>
    <message>
        <source>ﾎｰﾑﾍﾟｰｼﾞ(P)</source>
        <translation>Home &amp;page</translation>
    </message>
    <message>
        <source>ｻｲﾄ管理者にﾒｰﾙを送信(&amp;S)</source>
        <translation>&amp;Mail the administrator</translation>
    </message>
    <message>
        <source>ｻｲﾄの追加(&amp;A)</source>
        <translation>&amp;Add a site</translation>
    </message>
    <message>
        <source>ｻｲﾄの修正(&amp;R)</source>
        <translation>&amp;Edit the site</translation>
    </message>
    <message>
        <source>ｻｲﾄの削除(&amp;D)</source>
        <translation>&amp;Delete the site</translation>
    </message>
    <message>
        <source>ﾀｽｸﾄﾚｲ右ｸﾘｯｸ(&amp;R)</source>
        <translation>&amp;Tray</translation>
    </message>
    <message>
        <source>ｻｲﾄﾘｽﾄ表示(&amp;L)</source>
        <translation>Show the &amp;site list</translation>
    </message>
    <message>
        <source>全てのｻｲﾄの新着受信(&amp;R)</source>
        <translation>&amp;Check all sites now</translation>
    </message>
    <message>
        <source>ｵﾌﾟｼｮﾝ設定(&amp;O)</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ情報(&amp;V)</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>&amp;Quit</translation>
    </message>
</context>
</TS>
