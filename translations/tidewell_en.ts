<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>AlertRule</name>
    <message>
        <source>正規表現が正しくありません (%1 文字目): %2</source>
        <translation>The regular expression is not valid (character %1): %2</translation>
    </message>
</context>
<context>
    <name>AppError</name>
    <message>
        <source>プロシージャの呼び出し、または引数が不正です。</source>
        <translation>Invalid procedure call or argument.</translation>
    </message>
    <message>
        <source>オーバーフローしました。</source>
        <translation>Overflow.</translation>
    </message>
    <message>
        <source>メモリが不足しています。</source>
        <translation>Out of memory.</translation>
    </message>
    <message>
        <source>インデックスが有効範囲にありません。</source>
        <translation>Subscript out of range.</translation>
    </message>
    <message>
        <source>型が一致しません。</source>
        <translation>Type mismatch.</translation>
    </message>
    <message>
        <source>ファイルが見つかりません。</source>
        <translation>File not found.</translation>
    </message>
    <message>
        <source>デバイス I/O エラーです。</source>
        <translation>Device I/O error.</translation>
    </message>
    <message>
        <source>ディスクの空き容量が不足しています。</source>
        <translation>Disk full.</translation>
    </message>
    <message>
        <source>書き込みできません。</source>
        <translation>Permission denied.</translation>
    </message>
    <message>
        <source>パス名が無効です。</source>
        <translation>Path/File access error.</translation>
    </message>
    <message>
        <source>コンポーネントはオブジェクトを作成できません。</source>
        <translation>The component can&apos;t create the object.</translation>
    </message>
    <message>
        <source>アプリケーション定義またはオブジェクト定義のエラーです。</source>
        <translation>Application-defined or object-defined error.</translation>
    </message>
</context>
<context>
    <name>Autostart</name>
    <message>
        <source>%1が書き込めません。</source>
        <translation>%1 cannot be written.</translation>
    </message>
</context>
<context>
    <name>DataFolderLock</name>
    <message>
        <source>%1は他の Tidewell Client か tdwtool が使用中です。</source>
        <translation>%1 is in use by another Tidewell Client or tdwtool.</translation>
    </message>
</context>
<context>
    <name>DesktopTarget</name>
    <message>
        <source>このアドレスは開けません。</source>
        <translation>This address cannot be opened.</translation>
    </message>
    <message>
        <source>このメールアドレスにはメールを送信できません。</source>
        <translation>No mail can be sent to this address.</translation>
    </message>
    <message>
        <source>このファイルは開けません。</source>
        <translation>This file cannot be opened.</translation>
    </message>
    <message>
        <source>次のファイルを開きます。よろしいですか?<byte value="xd"/>
%1</source>
        <translation>Open this file?<byte value="xd"/>
%1</translation>
    </message>
</context>
<context>
    <name>Enclosure</name>
    <message>
        <source>%1 バイト</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>%1・%2</source>
        <translation>%1, %2</translation>
    </message>
</context>
<context>
    <name>FeedFinder</name>
    <message>
        <source>%1 はフィードへのリンクがないページです。フィードかポップアップ情報のアドレスを指定してください。</source>
        <translation>%1 is a page that links no feed. Enter the address of a feed or of popup information.</translation>
    </message>
    <message>
        <source>%1 から受信できませんでした。<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
このアドレスでサイトを追加しますか?</source>
        <translation>Nothing could be received from %1.<byte value="xd"/>
%2<byte value="xd"/>
<byte value="xd"/>
Add a site with this address all the same?</translation>
    </message>
</context>
<context>
    <name>FeedReader</name>
    <message>
        <source>フィードが %1 行目で途切れています。</source>
        <translation>The feed breaks off at line %1.</translation>
    </message>
    <message>
        <source>文書は %1 バイトあります。フィードとして読めるのは %2 バイトまでです。</source>
        <translation>The document has %1 bytes; a feed is read up to %2 bytes.</translation>
    </message>
    <message>
        <source>JSON Feed の数値が大きすぎます。</source>
        <translation>A number of the JSON Feed is too large.</translation>
    </message>
    <message>
        <source>JSON Feed の %1 バイト目に誤りがあります。</source>
        <translation>The JSON Feed has an error at byte %1.</translation>
    </message>
    <message>
        <source>フィードの %1 行目の要素は属性が多すぎます。読めるのは %2 個までです。</source>
        <translation>The element on line %1 of the feed has too many attributes. At most %2 can be read.</translation>
    </message>
    <message>
        <source>フィードの %1 行目で要素の入れ子が深すぎます。読めるのは %2 段までです。</source>
        <translation>The elements on line %1 of the feed are nested too deep. At most %2 levels can be read.</translation>
    </message>
    <message>
        <source>フィードの要素が多すぎます。読めるのは %1 個までです。</source>
        <translation>The feed has too many elements. At most %1 can be read.</translation>
    </message>
    <message>
        <source>フィードの実体宣言が多すぎます。読めるのは %1 個までです。</source>
        <translation>The feed declares too many entities. At most %1 can be read.</translation>
    </message>
    <message>
        <source>フィードの %1 行目の要素は名前空間が多すぎます。読めるのは %2 個までです。</source>
        <translation>The element on line %1 of the feed has too many namespaces around it. At most %2 can be read.</translation>
    </message>
</context>
<context>
    <name>FetchLog</name>
    <message>
        <source>受信したものを履歴に保存できませんでした。</source>
        <translation>What arrived could not be kept in the history.</translation>
    </message>
    <message>
        <source>新着 %1 件: ポップアップ %2 件、履歴のみ %3 件、条件で告知しない %4 件</source>
        <translation>%1 new: %2 in a popup, %3 to the history only, %4 held back by the rule</translation>
    </message>
    <message>
        <source>新着なし</source>
        <translation>nothing new</translation>
    </message>
    <message>
        <source>新着なし (更新なし 304)</source>
        <translation>nothing new (not modified, 304)</translation>
    </message>
    <message>
        <source> (お知らせを表示しました)</source>
        <translation> (a notice was shown)</translation>
    </message>
</context>
<context>
    <name>HistoryDamage</name>
    <message>
        <source>%1を%2に移動できません。</source>
        <translation>%1 cannot be moved to %2.</translation>
    </message>
    <message>
        <source>サイト「%1」の新しい履歴を始めました。</source>
        <translation>A new history was started for the site &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>サイト「%1」の履歴ファイルを %2 に移し、新しい履歴を始めました。</source>
        <translation>The history files of the site &quot;%1&quot; were moved to %2, and a new history was started.</translation>
    </message>
</context>
<context>
    <name>MessageStore</name>
    <message>
        <source>ポップアップ情報の入出力時に異常が発生しました。</source>
        <translation>A history could not be read or written.</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>不明なエラーが発生しました。<byte value="xd"/>
(%1:%2)</source>
        <translation>An unknown error occurred.<byte value="xd"/>
(%1:%2)</translation>
    </message>
    <message>
        <source>値が入力されていません。</source>
        <translation>No value has been entered.</translation>
    </message>
</context>
<context>
    <name>Notice</name>
    <message>
        <source>エラーが発生しました。</source>
        <translation>An error occurred.</translation>
    </message>
    <message>
        <source>ＵＲＬが更新されました</source>
        <translation>The address was updated</translation>
    </message>
    <message>
        <source>ＵＲＬの変更が通知されました</source>
        <translation>A new address was announced</translation>
    </message>
    <message>
        <source>このサイトはＵＲＬを自動的に更新しない設定のため、ＵＲＬは変更していません。</source>
        <translation>The site&apos;s address was kept, as the site is set not to follow a new address.</translation>
    </message>
    <message>
        <source>このサイトは HTTPS で受信しているため、暗号化されない http:// のＵＲＬには変更していません。</source>
        <translation>This site is read over HTTPS, so its URL was not changed to an unencrypted http:// one.</translation>
    </message>
</context>
<context>
    <name>OpenableFile</name>
    <message>
        <source>このファイルは見つかりません。</source>
        <translation>This file cannot be found.</translation>
    </message>
    <message>
        <source>通常のファイルではないため開けません (フォルダーや特殊なファイルです)。</source>
        <translation>This is not a regular file (it is a folder or a special file), so it is not opened.</translation>
    </message>
    <message>
        <source>このファイルはプログラムとして実行される種類のファイルのため開けません。</source>
        <translation>This file is of a kind that runs as a program, so it is not opened.</translation>
    </message>
    <message>
        <source>このファイルは読み取れないため開けません。</source>
        <translation>This file cannot be read, so it is not opened.</translation>
    </message>
</context>
<context>
    <name>Opml</name>
    <message>
        <source>文書が %1 行目で途切れています。</source>
        <translation>The document breaks off at line %1.</translation>
    </message>
    <message>
        <source>文書が %1 行目で読める限度 (要素の入れ子の深さ、属性や要素の数) を超えています。</source>
        <translation>At line %1 the document goes beyond what is read (how deep elements nest, how many attributes or elements there are).</translation>
    </message>
</context>
<context>
    <name>OptionStore</name>
    <message>
        <source>オプションデータの入出力時に異常が発生しました。</source>
        <translation>The options could not be read or written.</translation>
    </message>
    <message>
        <source>オプション設定のデータが破損しています。</source>
        <translation>The stored options are damaged.</translation>
    </message>
    <message>
        <source>ＷＡＶファイルが存在しません。</source>
        <translation>The WAV file does not exist.</translation>
    </message>
</context>
<context>
    <name>OtherWindows</name>
    <message>
        <source>サイトを追加する為、全ての履歴とポップアップ情報のウインドウを閉じます。よろしいですか?</source>
        <translation>To add the site, every history and popup window will be closed. Go on?</translation>
    </message>
    <message>
        <source>サイトを削除する為、全ての履歴とポップアップ情報とサイト情報のウインドウを閉じます。よろしいですか?</source>
        <translation>To delete the site, every history, popup and site window will be closed. Go on?</translation>
    </message>
</context>
<context>
    <name>Paths</name>
    <message>
        <source>%1が作成できません。<byte value="xd"/>
(%2)</source>
        <translation>%1 cannot be created.<byte value="xd"/>
(%2)</translation>
    </message>
</context>
<context>
    <name>PluginDiscovery</name>
    <message>
        <source>新しいプラグインが見つかりました。登録しますか。</source>
        <translation>A new plugin was found. Register it?</translation>
    </message>
    <message>
        <source>プラグインを読み込めないため、登録しませんでした。</source>
        <translation>The plugin cannot be loaded, so it was not registered.</translation>
    </message>
    <message>
        <source>%1のプラグインを読み込めないため、このサイトは新着確認を行わない設定にしました。</source>
        <translation>The plugin %1 cannot be loaded, so this site is no longer checked for new postings.</translation>
    </message>
</context>
<context>
    <name>PluginObject</name>
    <message>
        <source>プラグイン名が不正です</source>
        <translation>The plugin name is not valid</translation>
    </message>
    <message>
        <source>プラグインファイルが %1 にありません</source>
        <translation>There is no plugin file in %1</translation>
    </message>
    <message>
        <source>%1 を読み込めません: %2</source>
        <translation>%1 cannot be loaded: %2</translation>
    </message>
    <message>
        <source>%1 に %2 がありません</source>
        <translation>%1 has no %2</translation>
    </message>
    <message>
        <source>このクラスはありません</source>
        <translation>There is no such class</translation>
    </message>
    <message>
        <source>プラグインの規約の版 %1 には対応していません</source>
        <translation>Version %1 of the plugin interface is not supported</translation>
    </message>
    <message>
        <source>プラグインのメンバーが欠けています</source>
        <translation>The plugin lacks members</translation>
    </message>
    <message>
        <source>%1 が失敗しました: %2</source>
        <translation>%1 failed: %2</translation>
    </message>
    <message>
        <source>%1 が失敗しました</source>
        <translation>%1 failed</translation>
    </message>
    <message>
        <source>IO の表の形が違います (列 %1 から %2 列, 行 %3 から %4 行)</source>
        <translation>The table from IO has the wrong shape (%2 columns from %1, %4 rows from %3)</translation>
    </message>
</context>
<context>
    <name>PollScheduler</name>
    <message>
        <source>プロキシまたはサーバーへの接続に失敗しました。</source>
        <translation>The connection to the proxy or the server failed.</translation>
    </message>
    <message>
        <source>次のサイトから受信できませんでした。</source>
        <translation>Nothing could be received from these sites:</translation>
    </message>
</context>
<context>
    <name>ProgramFolders</name>
    <message>
        <source>ホームフォルダが分かりません。(HOME が設定されていません)</source>
        <translation>The home folder is not known. (HOME is not set)</translation>
    </message>
</context>
<context>
    <name>ProxyInUse</name>
    <message>
        <source>使用中のﾌﾟﾛｷｼ: %1</source>
        <translation>Proxy in use: %1</translation>
    </message>
    <message>
        <source>使用中のﾌﾟﾛｷｼ: ｱﾄﾞﾚｽとﾎﾟｰﾄ番号を入力してください</source>
        <translation>Proxy in use: enter its address and port number</translation>
    </message>
    <message>
        <source>使用中のﾌﾟﾛｷｼ: なし（直接接続）</source>
        <translation>Proxy in use: none (direct connection)</translation>
    </message>
    <message>
        <source>使用中のﾌﾟﾛｷｼ: %1（%2）</source>
        <translation>Proxy in use: %1 (%2)</translation>
    </message>
    <message>
        <source>使用中のﾌﾟﾛｷｼ: http は %1（%2）、https は直接接続</source>
        <translation>Proxy in use: %1 for http (%2), none for https</translation>
    </message>
    <message>
        <source>使用中のﾌﾟﾛｷｼ: https は %1（%2）、http は直接接続</source>
        <translation>Proxy in use: %1 for https (%2), none for http</translation>
    </message>
    <message>
        <source>使用中のﾌﾟﾛｷｼ: http は %1（%2）、https は %3（%4）</source>
        <translation>Proxy in use: %1 for http (%2), %3 for https (%4)</translation>
    </message>
    <message>
        <source>直接接続: %1（%2）</source>
        <translation>Direct: %1 (%2)</translation>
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
    <message numerus="yes">
        <source>通知を控えていた間に %n 件の新着がありました。</source>
        <translation>
            <numerusform>%n new posting arrived while popups were held.</numerusform>
            <numerusform>%n new postings arrived while popups were held.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>サイトからのお知らせが %n 件あります。</source>
        <translation>
            <numerusform>There is %n notice from the sites.</numerusform>
            <numerusform>There are %n notices from the sites.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Reception</name>
    <message>
        <source>ポップアップ情報はありません。</source>
        <translation>There is no new popup information.</translation>
    </message>
    <message>
        <source>新着 %1 件を履歴に保存しました。</source>
        <translation>New postings kept in the histories: %1.</translation>
    </message>
</context>
<context>
    <name>RecordStore</name>
    <message>
        <source>%1が見つかりません。</source>
        <translation>%1 was not found.</translation>
    </message>
    <message>
        <source>%1が開けません。</source>
        <translation>%1 cannot be opened.</translation>
    </message>
    <message>
        <source>%1への書き込み時にエラーが発生しました。</source>
        <translation>An error occurred while writing to %1.</translation>
    </message>
    <message>
        <source>%1が閉じられません。</source>
        <translation>%1 cannot be closed.</translation>
    </message>
    <message>
        <source>%1が削除できません。</source>
        <translation>%1 cannot be deleted.</translation>
    </message>
    <message>
        <source>%1のファイルサイズの取得ができません。</source>
        <translation>The size of %1 cannot be found.</translation>
    </message>
    <message>
        <source>%1のデータが破損しています。</source>
        <translation>The data of %1 is damaged.</translation>
    </message>
    <message>
        <source>%1で存在しないデータの読み込み処理が発生しました。</source>
        <translation>%1: a record that does not exist was read.</translation>
    </message>
    <message>
        <source>%1で存在しないデータの書き込み処理が発生しました。</source>
        <translation>%1: a record was written where none can be.</translation>
    </message>
</context>
<context>
    <name>SignIns</name>
    <message>
        <source>パスワードを保管するシークレットサービスが動いていません。パスワードはファイルには保存せず、この起動の間だけ覚えておきます。次の起動時にもう一度お尋ねします。</source>
        <translation>No secret service runs to keep the passwords. The password is not saved in a file; it is kept until the program ends, and asked for again at the next start.</translation>
    </message>
    <message>
        <source>サイト %1 のユーザー %2 のパスワードを入力してください。</source>
        <translation>Enter the password of the user %2 of the site %1.</translation>
    </message>
    <message>
        <source>プロキシ %1 のユーザー %2 のパスワードを入力してください。</source>
        <translation>Enter the password of the user %2 of the proxy %1.</translation>
    </message>
    <message>
        <source>%1 サイト %2</source>
        <translation>%1 site %2</translation>
    </message>
    <message>
        <source>%1 プロキシ %2</source>
        <translation>%1 proxy %2</translation>
    </message>
</context>
<context>
    <name>SiteCheck</name>
    <message>
        <source>%1は許可されていない転送先へ転送されたため受信できません。</source>
        <translation>%1 cannot be received: it was redirected where the client does not go.</translation>
    </message>
    <message>
        <source>%1の文書は %2 バイトを超えているため受信できません。</source>
        <translation>The document at %1 cannot be received: it has more than %2 bytes.</translation>
    </message>
    <message>
        <source>%1のフィードを受信できません。%2</source>
        <translation>The feed at %1 cannot be received. %2</translation>
    </message>
    <message>
        <source>%1のポップアップ情報は %2 バイトを超えているため受信できません。</source>
        <translation>The popup information at %1 cannot be received: it has more than %2 bytes.</translation>
    </message>
    <message>
        <source>インターネットのセッションスタートに失敗しました。</source>
        <translation>The Internet session could not be started.</translation>
    </message>
    <message>
        <source>インターネットに接続できません。</source>
        <translation>The Internet cannot be reached.</translation>
    </message>
    <message>
        <source>%1のサインインが受け付けられませんでした。ユーザー名とパスワードを確かめてください。</source>
        <translation>The sign-in to %1 was refused. Check the user name and the password.</translation>
    </message>
    <message>
        <source>%1を受信できません。プロキシがサインインを受け付けませんでした。オプションのプロキシのユーザー名とパスワードを確かめてください。</source>
        <translation>%1 cannot be received: the proxy refused the sign-in. Check the proxy&apos;s user name and password in the options.</translation>
    </message>
    <message>
        <source>%1からはフィードもポップアップ情報も受信できなくなりました。HTML のページが返されています。</source>
        <translation>%1 no longer gives a feed or popup information: it answers with an HTML page.</translation>
    </message>
    <message>
        <source>%1は暗号化されない http:// のアドレスへ転送されたため受信できません。HTTPS で登録したサイトは HTTPS でのみ受信します。</source>
        <translation>%1 redirected to an unencrypted http:// address and was not read. A site added over HTTPS is only read over HTTPS.</translation>
    </message>
</context>
<context>
    <name>SiteCommands</name>
    <message>
        <source>ホームページの情報がありません。</source>
        <translation>The site has given no home page.</translation>
    </message>
    <message>
        <source>管理者のemailｱﾄﾞﾚｽの情報がありません。</source>
        <translation>The site has given no administrator&apos;s mail address.</translation>
    </message>
    <message>
        <source>サイトデータを削除してよろしいですか?</source>
        <translation>Delete the site?</translation>
    </message>
    <message>
        <source>ケルモラのサイトは更新・削除できません。</source>
        <translation>The maker&apos;s site cannot be edited or deleted.</translation>
    </message>
</context>
<context>
    <name>SiteForm</name>
    <message>
        <source>サイト名には \/:,;*?&quot;&lt;&gt;| の文字は使用できません。</source>
        <translation>A site name cannot contain any of the characters \/:,;*?&quot;&lt;&gt;|</translation>
    </message>
    <message>
        <source>既に同じURLのサイトが登録されています。</source>
        <translation>A site with this address is subscribed already.</translation>
    </message>
    <message>
        <source>%1 は受信できません。受信できるのは http:// と https:// のアドレスだけです。</source>
        <translation>%1 cannot be fetched: only http:// and https:// addresses can.</translation>
    </message>
    <message>
        <source>%1 にはホスト名がありません。</source>
        <translation>%1 has no host name.</translation>
    </message>
    <message>
        <source>%1 のポート番号は使えません。ポート番号は 1 から 65535 までの数です。</source>
        <translation>The port of %1 cannot be used: a port is a number from 1 to 65535.</translation>
    </message>
    <message>
        <source>%1 のホスト名が正しくありません。</source>
        <translation>The host name of %1 is not valid.</translation>
    </message>
</context>
<context>
    <name>SiteRename</name>
    <message>
        <source>%1-&gt;%2のファイルコピーに失敗しました。</source>
        <translation>The file %1 could not be copied to %2.</translation>
    </message>
</context>
<context>
    <name>SiteStatus</name>
    <message>
        <source>サーバーの名前が見つかりません。</source>
        <translation>The server&apos;s name was not found.</translation>
    </message>
    <message>
        <source>サーバーが接続を拒否しました。</source>
        <translation>The server refused the connection.</translation>
    </message>
    <message>
        <source>サーバーが時間内に応答しませんでした。</source>
        <translation>The server did not answer in time.</translation>
    </message>
    <message>
        <source>サーバーの証明書の有効期限が切れています。</source>
        <translation>The server&apos;s certificate has expired.</translation>
    </message>
    <message>
        <source>サーバーの証明書の発行者が信頼されていません。</source>
        <translation>The server&apos;s certificate comes from an issuer that is not trusted.</translation>
    </message>
    <message>
        <source>サーバーの証明書は自己署名で、発行者が信頼されていません。</source>
        <translation>The server&apos;s certificate is self-signed and not trusted.</translation>
    </message>
    <message>
        <source>サーバーの証明書は別のホスト名のものです。</source>
        <translation>The server&apos;s certificate is for another host name.</translation>
    </message>
    <message>
        <source>サーバーの証明書が受け入れられませんでした。</source>
        <translation>The server&apos;s certificate was not accepted.</translation>
    </message>
    <message>
        <source>プロキシに接続できません。</source>
        <translation>The proxy cannot be reached.</translation>
    </message>
    <message>
        <source>応答が途中で切れました。</source>
        <translation>The answer broke off before its end.</translation>
    </message>
    <message>
        <source>転送先へは転送できません。</source>
        <translation>The redirect cannot be followed.</translation>
    </message>
    <message>
        <source>サーバーに接続できません。</source>
        <translation>The server cannot be reached.</translation>
    </message>
    <message>
        <source>まだ受信していません。</source>
        <translation>Not checked yet.</translation>
    </message>
    <message>
        <source>新着 %1 件</source>
        <translation>%1 new</translation>
    </message>
    <message>
        <source>新着なし</source>
        <translation>nothing new</translation>
    </message>
    <message>
        <source>新着なし (更新なし 304)</source>
        <translation>nothing new (not modified, 304)</translation>
    </message>
    <message>
        <source>%1 時間</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>%1 分</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>サーバーがエラー %1 を返しました。</source>
        <translation>The server answered with error %1.</translation>
    </message>
    <message>
        <source>受信した文書を読めません。</source>
        <translation>The document received cannot be read.</translation>
    </message>
    <message>
        <source>最後の確認: %1  %2</source>
        <translation>Last checked: %1  %2</translation>
    </message>
    <message>
        <source>最後の新着: なし</source>
        <translation>Last new posting: none</translation>
    </message>
    <message>
        <source>最後の新着: %1</source>
        <translation>Last new posting: %1</translation>
    </message>
    <message>
        <source>%1 回続けて失敗しています。</source>
        <translation>Failures in a row: %1.</translation>
    </message>
    <message>
        <source>確認の間隔を %1 に延ばしています (次の自動確認: %2)。</source>
        <translation> Checking every %1 for now (next check: %2).</translation>
    </message>
    <message>
        <source>サーバーとの暗号化された接続 (TLS) を確立できませんでした。</source>
        <translation>No secure (TLS) connection to the server could be made.</translation>
    </message>
</context>
<context>
    <name>SiteStore</name>
    <message>
        <source>サイトデータの入出力時に異常が発生しました。</source>
        <translation>The sites could not be read or written.</translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message numerus="yes">
        <source>未読 %n 件</source>
        <translation>
            <numerusform>%n unread</numerusform>
            <numerusform>%n unread</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>frmAbout</name>
    <message>
        <source>Tidewell Client - ﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>Tidewell Client - About</translation>
    </message>
    <message>
        <source>ホームページを開く</source>
        <translation>Open the maker&apos;s home page</translation>
    </message>
</context>
<context>
    <name>frmArrivals</name>
    <message>
        <source>Tidewell Client - 新着一覧</source>
        <translation>Tidewell Client - New Postings</translation>
    </message>
    <message>
        <source>全て表示</source>
        <translation>Show all</translation>
    </message>
    <message>
        <source>受信したすべての新着を表示します</source>
        <translation>Shows every posting that arrived</translation>
    </message>
    <message>
        <source>件名</source>
        <translation>Subject</translation>
    </message>
    <message>
        <source>日時</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>内容</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>受信した新着の一覧です&#x3000;太字はまだ読んでいない新着です</source>
        <translation>The postings that arrived; those in bold are unread</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>既読にする</source>
        <translation>Mark read</translation>
    </message>
    <message>
        <source>全て既読</source>
        <translation>All read</translation>
    </message>
    <message>
        <source>履歴</source>
        <translation>History</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>選んだ新着をポップアップ情報のウィンドウで開きます</source>
        <translation>Opens the chosen posting in a popup window</translation>
    </message>
    <message>
        <source>選んだ新着を読んだことにします</source>
        <translation>Marks the chosen postings as read</translation>
    </message>
    <message>
        <source>一覧の新着をすべて読んだことにします</source>
        <translation>Marks every posting of the list as read</translation>
    </message>
    <message>
        <source>選んだ新着のサイトの履歴を開きます</source>
        <translation>Opens the history of the chosen posting&apos;s site</translation>
    </message>
    <message numerus="yes">
        <source>%1&#x3000;（未読 %n 件）</source>
        <translation>
            <numerusform>%1 (%n unread)</numerusform>
            <numerusform>%1 (%n unread)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>ウィンドウを開かずに受信した新着 %n 件</source>
        <translation>
            <numerusform>%n new posting that arrived without a window</numerusform>
            <numerusform>%n new postings that arrived without a window</numerusform>
        </translation>
    </message>
    <message>
        <source>受信した新着はありません</source>
        <translation>No postings have arrived</translation>
    </message>
    <message numerus="yes">
        <source>未読 %n 件</source>
        <translation>
            <numerusform>%n unread</numerusform>
            <numerusform>%n unread</numerusform>
        </translation>
    </message>
    <message>
        <source>新着一覧</source>
        <translation>New postings</translation>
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
        <translation>Delete the postings?</translation>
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
        <translation>View</translation>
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
    <message>
        <source>履歴</source>
        <translation>History</translation>
    </message>
    <message>
        <source>日時</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>ｻﾌﾞｼﾞｪｸﾄ</source>
        <translation>Subject</translation>
    </message>
    <message>
        <source>ﾒｯｾｰｼﾞ</source>
        <translation>Message</translation>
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
    <message>
        <source>ﾎﾟｯﾌﾟｱｯﾌﾟ</source>
        <translation>Popups</translation>
    </message>
    <message>
        <source>独自のウィンドウ</source>
        <translation>Own windows</translation>
    </message>
    <message>
        <source>デスクトップ通知</source>
        <translation>Desktop notifications</translation>
    </message>
    <message>
        <source>新着情報をこのプログラムのウィンドウで知らせるか、デスクトップの通知で知らせるかを選びます</source>
        <translation>Choose whether new postings are announced in windows of this program or as notifications of the desktop</translation>
    </message>
    <message>
        <source>通知しない時間帯</source>
        <translation>Quiet hours</translation>
    </message>
    <message>
        <source>チェックすると、この時間帯に受信した新着情報はポップアップも音もなしに履歴に入り、時間帯が終わった時にまとめて知らせます</source>
        <translation>When checked, postings received in these hours go to the history without popup or sound, and one summary tells of them when the hours end</translation>
    </message>
    <message>
        <source>通知しない時間帯の始まりの時刻です（例: 23:00）</source>
        <translation>When the quiet hours begin (e.g. 23:00)</translation>
    </message>
    <message>
        <source>～</source>
        <translation>to</translation>
    </message>
    <message>
        <source>通知しない時間帯の終わりの時刻です（例: 07:00）</source>
        <translation>When the quiet hours end (e.g. 07:00)</translation>
    </message>
    <message>
        <source>全画面表示の間は通知しない</source>
        <translation>No popups while a window fills the screen</translation>
    </message>
    <message>
        <source>チェックすると、動画やゲームなどが画面全体に表示されている間は新着情報を知らせず、終わった時にまとめて知らせます</source>
        <translation>When checked, nothing is announced while a film, a game or another window fills the screen; one summary follows when it ends</translation>
    </message>
    <message>
        <source>このデスクトップは全画面表示を知らせないため、使えません</source>
        <translation>This desktop does not tell of full-screen windows</translation>
    </message>
    <message>
        <source>時刻は 23:00 のように、時と分をコロンで区切って入力して下さい。</source>
        <translation>Enter a time as hours and minutes with a colon between them, like 23:00.</translation>
    </message>
    <message>
        <source>通知しない時間帯の始まりと終わりに同じ時刻は指定できません。</source>
        <translation>The quiet hours cannot begin and end at the same time.</translation>
    </message>
    <message>
        <source>通知しない時間帯の始まり</source>
        <translation>Quiet hours begin</translation>
    </message>
    <message>
        <source>通知しない時間帯の終わり</source>
        <translation>Quiet hours end</translation>
    </message>
    <message>
        <source>ﾕｰｻﾞｰ</source>
        <translation>User</translation>
    </message>
    <message>
        <source>プロキシがサインインを求める時のユーザー名を指定します</source>
        <translation>The user name, when the proxy asks you to sign in</translation>
    </message>
    <message>
        <source>ﾊﾟｽﾜｰﾄﾞ</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>パスワードはデスクトップのパスワード保管庫に保存されます</source>
        <translation>The password is kept in the desktop&apos;s password store</translation>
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
        <translation>View</translation>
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
    <message>
        <source>ウィンドウを開かずに受信した新着を新着一覧に表示します</source>
        <translation>Shows the postings that arrived without a window of their own in the list of new postings</translation>
    </message>
    <message>
        <source>通知を控えていた間の新着</source>
        <translation>New while popups were held</translation>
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
        <source>ﾕｰｻﾞｰ</source>
        <translation>User</translation>
    </message>
    <message>
        <source>サインインが必要なサイトのユーザー名を指定します</source>
        <translation>The user name of a site that asks you to sign in</translation>
    </message>
    <message>
        <source>ﾊﾟｽﾜｰﾄﾞ</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>パスワードはデスクトップのパスワード保管庫に保存されます</source>
        <translation>The password is kept in the desktop&apos;s password store</translation>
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
    <message>
        <source>サイト</source>
        <translation>Site</translation>
    </message>
    <message>
        <source>通知</source>
        <translation>Alerts</translation>
    </message>
    <message>
        <source>受信状況</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>巡回間隔</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source> 分</source>
        <translation> min</translation>
    </message>
    <message>
        <source>オプションの設定</source>
        <translation>As in the options</translation>
    </message>
    <message>
        <source>このサイトを自動巡回で確認する間隔です</source>
        <translation>How often the timer checks this site</translation>
    </message>
    <message>
        <source>音</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>オプションの音</source>
        <translation>The options&apos; sound</translation>
    </message>
    <message>
        <source>このサイトの音</source>
        <translation>This site&apos;s sound</translation>
    </message>
    <message>
        <source>鳴らさない</source>
        <translation>No sound</translation>
    </message>
    <message>
        <source>新着を知らせる音です</source>
        <translation>The sound that tells of new postings</translation>
    </message>
    <message>
        <source>このサイトの新着で鳴らす WAV ファイルです</source>
        <translation>The WAV file played for this site&apos;s new postings</translation>
    </message>
    <message>
        <source>告知</source>
        <translation>Announce</translation>
    </message>
    <message>
        <source>ポップアップで告知する</source>
        <translation>In a popup</translation>
    </message>
    <message>
        <source>履歴にだけ保存する</source>
        <translation>To the history only</translation>
    </message>
    <message>
        <source>ミュート (お知らせも表示しない)</source>
        <translation>Muted (no notices either)</translation>
    </message>
    <message>
        <source>新着の告知のしかたです</source>
        <translation>How new postings are announced</translation>
    </message>
    <message>
        <source>条件</source>
        <translation>Rule</translation>
    </message>
    <message>
        <source>すべての記事を告知する</source>
        <translation>Announce every posting</translation>
    </message>
    <message>
        <source>一致する記事だけ告知する</source>
        <translation>Only postings that match</translation>
    </message>
    <message>
        <source>一致する記事は告知しない</source>
        <translation>Never postings that match</translation>
    </message>
    <message>
        <source>件名と本文に語句が含まれる記事を選びます</source>
        <translation>Chooses postings by words in their subject and text</translation>
    </message>
    <message>
        <source>空白で区切った語句のどれか、または正規表現です。全角と半角、大文字と小文字は区別しません</source>
        <translation>Words separated by blanks (any of them), or a regular expression; full-width and half-width forms and letter case count as the same</translation>
    </message>
    <message>
        <source>正規表現</source>
        <translation>Regex</translation>
    </message>
    <message>
        <source>外すと、条件で告知しない記事は保存もしません</source>
        <translation>When cleared, postings the rule holds back are not kept either</translation>
    </message>
    <message>
        <source>このサイトの受信の記録です (新しいものが下)</source>
        <translation>This site&apos;s fetches, the newest last</translation>
    </message>
    <message>
        <source>サイト情報</source>
        <translation>Site</translation>
    </message>
    <message>
        <source>告知しない記事も保存する</source>
        <translation>Keep held-back ones too</translation>
    </message>
    <message>
        <source>このサイトの音のファイル</source>
        <translation>This site&apos;s sound file</translation>
    </message>
    <message>
        <source>条件の語句</source>
        <translation>Rule words</translation>
    </message>
    <message>
        <source>受信の記録</source>
        <translation>Fetch log</translation>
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
    <message>
        <source>サイト一覧</source>
        <translation>Sites</translation>
    </message>
    <message>
        <source>いいえ</source>
        <translation>No</translation>
    </message>
    <message>
        <source>はい</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>未読</source>
        <translation>New</translation>
    </message>
    <message>
        <source>新着一覧(&amp;N)</source>
        <translation>&amp;New postings</translation>
    </message>
    <message>
        <source>まだ読んでいない新着の数です</source>
        <translation>How many postings are unread</translation>
    </message>
</context>
<context>
    <name>tdw::DesktopNotifications</name>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>表示</source>
        <translation>View</translation>
    </message>
    <message>
        <source>履歴</source>
        <translation>History</translation>
    </message>
    <message>
        <source>デスクトップ通知を受け付けるサービスが見つからないため、新着情報はこのプログラムのウィンドウで表示します。</source>
        <translation>No desktop notification service was found, so new postings are shown in windows of this program.</translation>
    </message>
</context>
<context>
    <name>tdwtool</name>
    <message>
        <source>%1 は OPML の文書ではありません。</source>
        <translation>%1 is not an OPML document.</translation>
    </message>
    <message>
        <source>%1は %2 バイトあります。購読者が読めるのは %3 バイトまでです。</source>
        <translation>%1 has %2 bytes; subscribers read up to %3 bytes.</translation>
    </message>
    <message>
        <source>%1が読めません。</source>
        <translation>%1 cannot be read.</translation>
    </message>
    <message>
        <source>%1 を最後まで読めないため、何も追加しませんでした。%2</source>
        <translation>%1 cannot be read to its end, so nothing was added. %2</translation>
    </message>
</context>
</TS>
