import QtQuick

// Its visible children in rows that wrap at its width, each row centred,
// `spacing` apart both ways; its height follows. Children of no width (a
// Repeater, say) take no place.
Item {
    id: flow
    property real spacing: 8
    implicitHeight: laidOutHeight
    property real laidOutHeight: 0
    property var watched: []

    function arrange() {
        const items = [];
        for (let i = 0; i < children.length; ++i) {
            const child = children[i];
            if (watched.indexOf(child) < 0) {
                child.widthChanged.connect(later);
                child.heightChanged.connect(later);
                child.visibleChanged.connect(later);
                watched.push(child);
            }
            if (child.visible && child.width > 0)
                items.push(child);
        }
        const rows = [];
        let row = [], rowWidth = 0;
        for (const item of items) {
            const needed = row.length ? rowWidth + spacing + item.width : item.width;
            if (row.length && needed > width) {
                rows.push({ items: row, width: rowWidth });
                row = [item];
                rowWidth = item.width;
            } else {
                row.push(item);
                rowWidth = needed;
            }
        }
        if (row.length) rows.push({ items: row, width: rowWidth });
        let y = 0;
        for (const r of rows) {
            const height = Math.max(...r.items.map(item => item.height));
            let x = (width - r.width) / 2;
            for (const item of r.items) {
                item.x = x;
                item.y = y + (height - item.height) / 2;
                x += item.width + spacing;
            }
            y += height + spacing;
        }
        laidOutHeight = rows.length ? y - spacing : 0;
    }
    function later() {
        if (flow) Qt.callLater(flow.arrange);
    }

    onWidthChanged: later()
    onChildrenChanged: later()
    Component.onCompleted: arrange()
}
