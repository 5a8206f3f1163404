<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>ControllerStatusView</name>
    <message>
        <source>Asking the controller for its toner and trays…</source>
        <translation>コントローラにトナーとトレイを問い合わせています…</translation>
    </message>
    <message>
        <source>The controller cannot be reached.</source>
        <translation>コントローラに接続できません。</translation>
    </message>
    <message>
        <source>The controller did not answer.</source>
        <translation>コントローラから応答がありません。</translation>
    </message>
    <message>
        <source>%1 %2%</source>
        <translation>%1 %2%</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
    <message>
        <source>Toner: %1</source>
        <translation>トナー: %1</translation>
    </message>
    <message>
        <source>Trays: %1</source>
        <translation>トレイ: %1</translation>
    </message>
    <message>
        <source>The controller reports no toner or trays.</source>
        <translation>コントローラはトナーもトレイも報告していません。</translation>
    </message>
</context>
<context>
    <name>PreviewPane</name>
    <message>
        <source>Previous page</source>
        <translation>前のページ</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>次のページ</translation>
    </message>
    <message>
        <source>The document is chosen when you print: nothing to preview yet.</source>
        <translation>文書は印刷時に選択します。まだプレビューはありません。</translation>
    </message>
    <message>
        <source>No printer is chosen.</source>
        <translation>プリンタが選択されていません。</translation>
    </message>
    <message>
        <source>Rendering…</source>
        <translation>描画しています…</translation>
    </message>
    <message>
        <source>No preview: %1</source>
        <translation>プレビューなし: %1</translation>
    </message>
    <message>
        <source>%1 / %2</source>
        <translation>%1 / %2</translation>
    </message>
</context>
<context>
    <name>PrintDialogWindow</name>
    <message>
        <source>Not available with %1</source>
        <extracomment>Tool tip of a greyed choice; %1 names the settings that exclude it.</extracomment>
        <translation>%1 と併用できません</translation>
    </message>
    <message>
        <source>P&amp;rinter:</source>
        <translation>プリンタ(&amp;R):</translation>
    </message>
    <message>
        <source>&amp;General</source>
        <translation>一般(&amp;G)</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>印刷(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Copies:</source>
        <translation>部数(&amp;C):</translation>
    </message>
    <message>
        <source>Paper &amp;size:</source>
        <translation>用紙サイズ(&amp;S):</translation>
    </message>
    <message>
        <source>&amp;Width:</source>
        <translation>幅(&amp;W):</translation>
    </message>
    <message>
        <source>&amp;Height:</source>
        <translation>高さ(&amp;H):</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>縦</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>横</translation>
    </message>
    <message>
        <source>Reverse portrait</source>
        <translation>縦 (180° 回転)</translation>
    </message>
    <message>
        <source>Reverse landscape</source>
        <translation>横 (180° 回転)</translation>
    </message>
    <message>
        <source>&amp;Orientation:</source>
        <translation>方向(&amp;O):</translation>
    </message>
    <message>
        <source>A&amp;ll</source>
        <translation>すべて(&amp;L)</translation>
    </message>
    <message>
        <source>Pag&amp;es:</source>
        <translation>ページ指定(&amp;E):</translation>
    </message>
    <message>
        <source>e.g. 1-3,5</source>
        <translation>例: 1-3,5</translation>
    </message>
    <message>
        <source>Pages:</source>
        <translation>ページ:</translation>
    </message>
    <message>
        <source>Re&amp;verse order</source>
        <translation>逆順(&amp;V)</translation>
    </message>
    <message>
        <source>(chosen when you print)</source>
        <translation>(印刷時に選択)</translation>
    </message>
    <message>
        <source>Document:</source>
        <translation>文書:</translation>
    </message>
    <message>
        <source>The print system has no printers.</source>
        <translation>印刷システムにプリンタがありません。</translation>
    </message>
    <message>
        <source>There is no printer &quot;%1&quot;.</source>
        <translation>プリンタ「%1」はありません。</translation>
    </message>
    <message>
        <source>Custom size</source>
        <translation>カスタムサイズ</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>停止中</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>印刷中</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>待機中</translation>
    </message>
    <message>
        <source>The pages “%1” cannot be printed: %2</source>
        <translation>ページ「%1」は印刷できません: %2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Some settings conflict with each other.</source>
        <translation>互いに両立しない設定があります。</translation>
    </message>
    <message>
        <source>&amp;Fix</source>
        <translation>修正(&amp;F)</translation>
    </message>
    <message>
        <source>Print &amp;Anyway</source>
        <translation>そのまま印刷(&amp;A)</translation>
    </message>
    <message>
        <source>Op&amp;tions</source>
        <translation>オプション(&amp;T)</translation>
    </message>
    <message>
        <source>This panel has nothing to show in this dialog.</source>
        <translation>このパネルにはこのダイアログで表示する内容がありません。</translation>
    </message>
    <message>
        <source>Choose the document to print</source>
        <translation>印刷する文書を選択</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>印刷</translation>
    </message>
    <message>
        <source>Print “%1”</source>
        <translation>「%1」を印刷</translation>
    </message>
</context>
</TS>
