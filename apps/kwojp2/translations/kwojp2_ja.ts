<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>PrinterStatusView</name>
    <message>
        <source>Server name</source>
        <translation>サーバ名</translation>
    </message>
    <message>
        <source>Server version</source>
        <translation>サーバのバージョン</translation>
    </message>
    <message>
        <source>Disk available</source>
        <translation>ディスク空き容量</translation>
    </message>
    <message>
        <source>Disk total</source>
        <translation>ディスク総容量</translation>
    </message>
    <message>
        <source>Memory available</source>
        <translation>メモリ空き容量</translation>
    </message>
    <message>
        <source>Product family</source>
        <translation>製品ファミリー</translation>
    </message>
    <message>
        <source>Operating system</source>
        <translation>オペレーティングシステム</translation>
    </message>
    <message>
        <source>PCL</source>
        <translation>PCL</translation>
    </message>
    <message>
        <source>PostScript</source>
        <translation>PostScript</translation>
    </message>
    <message>
        <source>TintGuard</source>
        <translation>TintGuard</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>メモリ</translation>
    </message>
    <message>
        <source>Item %1</source>
        <translation>項目 %1</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>サーバ</translation>
    </message>
    <message>
        <source>No server information</source>
        <translation>サーバ情報がありません</translation>
    </message>
    <message>
        <source>Toner</source>
        <translation>トナー</translation>
    </message>
    <message>
        <source>Trays</source>
        <translation>トレイ</translation>
    </message>
    <message>
        <source>Tray</source>
        <translation>トレイ</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>用紙</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>残量</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Ask the printer for its toner levels and trays again</source>
        <translation>トナー残量とトレイの状態をプリンタに再度問い合わせます</translation>
    </message>
    <message>
        <source>No toner information</source>
        <translation>トナー情報がありません</translation>
    </message>
</context>
<context>
    <name>PrintingPreferencesDialog</name>
    <message>
        <source>Printing Preferences</source>
        <translation>印刷設定</translation>
    </message>
    <message>
        <source>Not available with %1</source>
        <extracomment>Tool tip of a greyed choice; %1 names the settings that exclude it.</extracomment>
        <translation>%1 と併用できません</translation>
    </message>
    <message>
        <source>Choose a server preset...</source>
        <translation>サーバのプリセットを選択...</translation>
    </message>
    <message>
        <source>&amp;Preset:</source>
        <translation>プリセット(&amp;P):</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>オプション(&amp;O)</translation>
    </message>
    <message>
        <source>The printer&apos;s options could not be read.</source>
        <translation>プリンタのオプションを読み込めませんでした。</translation>
    </message>
    <message>
        <source>&amp;Watermarks</source>
        <translation>透かし(&amp;W)</translation>
    </message>
    <message>
        <source>P&amp;rinter</source>
        <translation>プリンタ(&amp;R)</translation>
    </message>
</context>
<context>
    <name>WatermarksView</name>
    <message>
        <source>New Watermark</source>
        <translation>新しい透かし</translation>
    </message>
    <message>
        <source> pt</source>
        <translation> pt</translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>First page only</source>
        <translation>最初のページのみ</translation>
    </message>
    <message>
        <source>Print this watermark on the job</source>
        <translation>この透かしをジョブに印刷</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>テキスト:</translation>
    </message>
    <message>
        <source>Font:</source>
        <translation>フォント:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>サイズ:</translation>
    </message>
    <message>
        <source>Angle:</source>
        <translation>角度:</translation>
    </message>
    <message>
        <source>Colour (R, G, B):</source>
        <translation>色 (R, G, B):</translation>
    </message>
    <message>
        <source>Horizontal offset:</source>
        <translation>水平オフセット:</translation>
    </message>
    <message>
        <source>Vertical offset:</source>
        <translation>垂直オフセット:</translation>
    </message>
</context>
</TS>
