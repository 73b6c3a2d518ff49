-- Inventory schema and reports.
-- Runs on the reporting server; keep statements idempotent where possible.

/*
 * Tables
 * ------
 * items      one row per stock-keeping unit
 * movements  every change of stock, signed quantities
 */

CREATE TABLE items (
  id          INTEGER      NOT NULL PRIMARY KEY,
  sku         VARCHAR(32)  NOT NULL UNIQUE,
  title       VARCHAR(200) NOT NULL,
  unit_price  DECIMAL(12,2) DEFAULT 0,
  created_on  DATE         DEFAULT CURRENT_DATE,
  "Display Name" VARCHAR(80)
);

CREATE TABLE movements (
  id        INTEGER NOT NULL PRIMARY KEY,
  item_id   INTEGER NOT NULL REFERENCES items (id),
  qty       INTEGER NOT NULL,             -- negative for shipments
  moved_at  TIMESTAMP,
  note      VARCHAR(400)
);

CREATE INDEX ix_movements_item ON movements (item_id, moved_at);

INSERT INTO items (id, sku, title, unit_price, created_on) VALUES
  (1, 'A-100', 'Hex bolt, 10 mm', 0.12, '2001-01-01'),
  (2, 'A-101', 'Washer ''large''', 0.05, '2001-01-01'),
  (3, 'B-200', 'Bracket /* not a comment */', 3.50, '2002-06-30');

INSERT INTO movements VALUES (1, 1, 500, '2023-03-01 08:00:00', 'opening stock');
INSERT INTO movements VALUES (2, 1, -20, '2023-03-02 14:30:00', 'order 4711 -- shipped');

-- Stock per item, lowest first.
SELECT i.sku,
       i.title,
       SUM(m.qty)                 AS on_hand,
       SUM(m.qty) * i.unit_price  AS stock_value
  FROM items i
  LEFT JOIN movements m ON m.item_id = i.id
 WHERE i.created_on >= '2001-01-01'
   AND (m.moved_at IS NULL OR m.moved_at < CURRENT_TIMESTAMP)
 GROUP BY i.sku, i.title, i.unit_price
HAVING SUM(m.qty) <= 100
 ORDER BY on_hand ASC;

UPDATE items SET unit_price = unit_price * 1.05 WHERE sku LIKE 'A-%';
DELETE FROM movements WHERE qty = 0;

/* A note that spans
   several lines, with 'quotes' and "double quotes"
   and a star * or two ** before it ends. */

SELECT COUNT(*) FROM items WHERE title <> '' AND sku != 'X';

-- Procedures (server dialect).
CREATE PROCEDURE restock (@item INT, @qty INT) AS
BEGIN
  DECLARE @now DATETIME
  SELECT @now = GETDATE()
  INSERT INTO movements (item_id, qty, moved_at) VALUES (@item, @qty, @now)
  IF @@ERROR <> 0 RAISERROR ('restock failed', 16, 1)
END

-- PL/SQL block.
DECLARE
  v_total NUMBER := 0;
  CURSOR c_items IS SELECT id, unit_price FROM items;
BEGIN
  FOR r IN c_items LOOP
    v_total := v_total + NVL(r.unit_price, 0);
  END LOOP;
  DBMS_OUTPUT.PUT_LINE('total ' || TO_CHAR(v_total));
EXCEPTION
  WHEN NO_DATA_FOUND THEN NULL;
  WHEN OTHERS THEN RAISE_APPLICATION_ERROR(-20001, 'unexpected: ' || SQLERRM);
END;
/
REM end of file
